#pragma once
// The name of an error code, for traces.

/** The enumerator name of `code` ("eFMFileNotFound" for -1002), or "Unnamed error" for every
    code without a name (positive codes, gaps in a family, codes outside every family). The text
    is constant and lives as long as the library. Safe from any thread. */
const char* ZTErrName(int code);
