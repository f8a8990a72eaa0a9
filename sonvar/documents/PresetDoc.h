#pragma once
// The preset document, which carries one module controller's parameters through the document
// persistence, and the load and save of a whole document inside its context's load bracket.

#include <cstdint>

#include "sonvar/documents/ObjectDoc.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

class ModuleController;

class PresetDoc final : public ObjectDoc {
public:
    /** Holds a reference to `controller` (may be null). */
    explicit PresetDoc(ModuleController* controller);
    ~PresetDoc() override;

    /** The per-parameter "params" form, compared against no default; true without a controller. */
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    ModuleController* controller() const { return controller_; }

private:
    ModuleController* controller_;
};

/** The document as a binary archive, with its context's save file name and options. */
bool saveDocument(Brimvale::IBStream* stream, const char* rootName, IObjectDoc* doc);
/** The document from the XML archive of the file at `path` whose document element is `rootName`. */
bool loadDocumentFile(const char16_t* path, const char* rootName, IObjectDoc* doc, const int32_t* options);
/** The document from a binary archive. */
bool loadDocumentStream(Brimvale::IBStream* stream, const char* rootName, IObjectDoc* doc, const int32_t* options);

} // namespace Sonvar
