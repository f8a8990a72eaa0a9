#pragma once
// Asking the user for a file name: a text prompt whose answer names a file in the Library folder,
// or in the caller's folder when that lies inside the Library folder.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/files/ZCFileType.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140::FM {

/** What the caller asks; here the default name, the prompt, the title, the folder and the view
    are read. */
struct ZCDialogCreationOptions {
    std::vector<ZCFileType> fFileTypes;
    int32_t fFlags = 0;
    ZCFixedString<255> fDefaultName;
    /** The alert's message. */
    ZCFixedString<127> fPrompt;
    ZCFixedString<63> fTitle;
    /** Where the answer goes when it lies inside the Library folder (lexically); the Library
        folder otherwise. */
    ZCStPath fFolder;
    /** The view to present over; without one the dialog answers unconfirmed. Not owned. */
    const platform::View* fView = nullptr;
};

struct ZCDialogReply {
    /** The answer's folder joined with the typed name; that folder itself otherwise. */
    ZCStPath fPath;
    /** True when the user pressed "OK" on a usable name. */
    bool fConfirmed = false;
};

/** The service's modal file dialog (main thread: it runs the main loop until answered);
    always 0. An empty name, or one holding "/" or naming "." or "..", would not name a file of
    the Library folder: it is refused, unconfirmed. */
int32_t SaveAsDialog(const ZCDialogCreationOptions& options, ZCDialogReply& reply);
int32_t SelectFileSystemObjectDialog(const ZCDialogCreationOptions& options, ZCDialogReply& reply);
int32_t SelectFileSystemObjectDialogTree(const ZCDialogCreationOptions& options, ZCDialogReply& reply);

} // namespace qrQuarviV12_6_0_140::FM
