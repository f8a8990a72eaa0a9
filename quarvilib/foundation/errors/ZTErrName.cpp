#include "quarvilib/foundation/errors/ZTErrName.h"

#include "quarvilib/foundation/errors/ErrorCodeList.h"

namespace {

constexpr const char* kUnnamedError = "Unnamed error";

} // namespace

const char* ZTErrName(int code) {
#define QUARVI_ERROR_NAME_CASE(name, value)                                                                  \
    case value:                                                                                              \
        return #name;
    switch (code) {
        QUARVI_ERROR_CODES(QUARVI_ERROR_NAME_CASE)
    default:
        return kUnnamedError;
    }
#undef QUARVI_ERROR_NAME_CASE
}
