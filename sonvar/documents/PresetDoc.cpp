/*
 * Moves a preset's parameters, and whole documents, between an attribute tree and an archive.
 * Saving lets the document fill a fresh tree, adds the context's file name and options, then
 * writes the tree as a binary archive. Loading reads the tree first, from XML or binary, and hands
 * it to loadTree, which restores the options before the document. When the document has a context,
 * saving is bracketed by setCurrentRoot and clearCurrentRoot, loading by beginLoad and endLoad.
 */
#include "sonvar/documents/PresetDoc.h"

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FileService.h"
#include "brimvale/base/FStream.h"
#include "brimvale/base/FXmlArchive.h"
#include "brimvale/base/IBStreamer.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/documents/ObjectContext.h"

namespace Sonvar {

namespace {

/** The load steps once the tree is read: the context's bracket around the document's restore. */
bool loadTree(Brimvale::FAttributes& tree, IObjectDoc* doc, const int32_t* options) {
    // A document without a context is restored bare. A beginLoad that answers 0 ends the load
    // here, so endLoad is not called for a bracket that did not open.
    IObjectContext* context = doc->getObjectContext(true);
    bool ok = true;
    if (context != nullptr) {
        if (context->beginLoad(doc, options) == 0) return false;
        ok = context->restoreOptions(tree);
        if (LoadProgressInfo* progress = context->getLoadProgressInfo(); ok && progress != nullptr) {
            progress->reset();
            progress->setPhase(1);
            progress->setZoneTotal(countStoredZones(tree));
        }
        if (const char16_t* name = tree.getString16("SaveFileName"); name != nullptr)
            context->setSaveFileName(Brimvale::String(name));
    }
    // Failed options skip the document's restore but not the closing step: endLoad stands first in
    // its expression, so it runs and learns the outcome even when result is false.
    bool result = ok && doc->restoreAttributes(tree);
    if (context != nullptr) result = context->endLoad(doc, result) && result;
    return result;
}

} // namespace

PresetDoc::PresetDoc(ModuleController* controller) : controller_(controller) {
    if (controller_ != nullptr) controller_->retain();
}

PresetDoc::~PresetDoc() {
    if (controller_ != nullptr) controller_->release();
}

bool PresetDoc::storeAttributes(Brimvale::FAttributes& tree) {
    return storeParams(controller_, tree, kParamsPerParameter, nullptr, nullptr);
}

bool PresetDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    return restoreParams(controller_, tree, getObjectContext(true));
}

bool saveDocument(Brimvale::IBStream* stream, const char* /*rootName*/, IObjectDoc* doc) {
    if (stream == nullptr || doc == nullptr) return false;
    IObjectContext* context = doc->getObjectContext(true);
    if (context != nullptr && context->setCurrentRoot(doc) == 0) return false;
    auto* tree = new Brimvale::FAttributes;
    bool stored = doc->storeAttributes(*tree);
    if (stored && context != nullptr) {
        if (!context->getSaveFileName().isEmpty()) {
            Brimvale::String name(context->getSaveFileName());
            tree->setString16("SaveFileName", name.text16());
        }
        stored = context->storeOptions(*tree);
    }
    bool result = false;
    // The archive is written once the tree is complete, so a failed store writes no archive.
    if (stored) {
        Brimvale::IBStreamer streamer(stream);
        result = Brimvale::FBinArchive(streamer, true).write(*tree);
    }
    tree->release();
    // clearCurrentRoot stands before the && so that a failed store or write still clears the root
    // set above.
    if (context != nullptr) result = context->clearCurrentRoot() != 0 && result;
    return result;
}

bool loadDocumentFile(const char16_t* path, const char* rootName, IObjectDoc* doc, const int32_t* options) {
    if (doc == nullptr) return false;
    Brimvale::FStream* file = Brimvale::FileService::openRead(path);
    if (file == nullptr) return false;
    auto* tree = new Brimvale::FAttributes;
    bool result = Brimvale::FXmlArchive(file, 0).readText(rootName, *tree);
    // The tree holds the content by now, so the file is closed before the restore starts.
    Brimvale::FileService::close(file);
    if (result) result = loadTree(*tree, doc, options);
    tree->release();
    return result;
}

bool loadDocumentStream(Brimvale::IBStream* stream, const char* /*rootName*/, IObjectDoc* doc, const int32_t* options) {
    if (stream == nullptr || doc == nullptr) return false;
    auto* tree = new Brimvale::FAttributes;
    Brimvale::IBStreamer streamer(stream);
    bool result = Brimvale::FBinArchive(streamer, false).read(*tree);
    if (result) result = loadTree(*tree, doc, options);
    tree->release();
    return result;
}

} // namespace Sonvar
