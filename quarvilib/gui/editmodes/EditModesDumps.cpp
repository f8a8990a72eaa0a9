// The description dumps of the edit modes. Every file is written whole into a temporary file
// beside it and renamed over it, so a failed dump never leaves a cut or emptied file.
#include <cerrno>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/files/FileDialogs.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/gui/editmodes/EditModesFiles.h"
#include "quarvilib/params/sCONTROL_PARAMXML.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {
namespace {

using EditModesFiles::kDeclined;
using EditModesFiles::kWriteFailed;
using EditModesFiles::WriteDocument;
using EditModesFiles::WriteText;

/** A single file or folder name: no separator, not "." or "..". */
bool isPlainName(const std::string& name) {
    // The empty name is tested first because it holds no separator and would pass the other tests.
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

} // namespace

// The write's yes-or-no answer becomes one code, so a caller sees kWriteFailed whatever stopped
// the write and kDeclined only for the path itself.
int EditModesFiles::WriteText(const FM::ZCStPath& path, const std::string& text) {
    if (!path.IsUsable()) return kDeclined;
    return platform::fs::writeFileAtomically(path.c_str(), text) ? 0 : kWriteFailed;
}

// The whole tree is turned into text in memory before the target is touched, so a tree that cannot
// be written returns its own error and leaves the old file alone.
int EditModesFiles::WriteDocument(const FM::ZCStPath& path, XML::CXMLElement& root) {
    if (!path.IsUsable()) return kDeclined;
    std::string text;
    if (const int error = XML::CXMLTreeBuilder(root).WriteToString(text); error != 0) return error;
    return WriteText(path, text);
}

// The view given at construction wins over the plug-in view's dialogHost. The result is null when
// neither is there, for example before a GUI is set, so callers must pass it on as optional.
const platform::View* CQuarviEditModes_X::dialogView() const {
    if (fView != nullptr) return fView;
    const PluginViewManager::ZSPluginView* view = fGUI != nullptr ? fGUI->GetPluginView() : nullptr;
    return view != nullptr ? view->dialogHost : nullptr;
}

// Shared by both prompts; `xml` picks the file type and the wording. The answer is the dialog's
// own error, kDeclined when the user cancels, or 0. The path is assigned only in the last case, so
// a caller's path keeps its value otherwise.
int CQuarviEditModes_X::askForFile(FM::ZCStPath& path, const ZCFixedStringBase& defaultName, bool xml) {
    FM::ZCDialogCreationOptions options;
    if (xml)
        options.fFileTypes.emplace_back("XML files", "xml", ZCFourCC("TEXT"), ZCFourCC("TEXT"));
    else
        options.fFileTypes.emplace_back("Data files", "txt", ZCFourCC("TEXT"), ZCFourCC("ksqr"));
    options.fDefaultName = defaultName.c_str();
    options.fPrompt = xml ? "Create new XML output file as:" : "Create new Data output file as:";
    options.fTitle = xml ? "Save XML Output File" : "Save Data Output File";
    options.fView = dialogView();
    FM::ZCDialogReply reply;
    if (const int error = FM::SaveAsDialog(options, reply); error != 0) return error;
    if (!reply.fConfirmed) return kDeclined;
    path = reply.fPath;
    return 0;
}

// The choice is held in a local path, and the caller's path changes only once the file could be
// opened. A folder without write permission is therefore reported here, before any dump is built.
int CQuarviEditModes_X::GetFileFromUser(FM::ZCStPath& path, const ZCFixedStringBase& defaultName) {
    FM::ZCStPath chosen;
    if (const int error = askForFile(chosen, defaultName, true); error != 0) return error;
    // Created when missing; an existing file is left whole for the dump to replace.
    const int file = ::open(chosen.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    // errno is read directly after the failed open, since any call in between could overwrite it.
    if (file < 0) return ConvertErrorPOSIX(errno);
    ::close(file);
    path = chosen;
    return 0;
}

int CQuarviEditModes_X::GetDataFileFromUser(FM::ZCStPath& path, const ZCFixedStringBase& defaultName) {
    return askForFile(path, defaultName, false);
}

// Without a GUI the document is still written, holding just the root element and its version.
int CQuarviEditModes_X::OutputToXML_GUI(const FM::ZCStPath& path) {
    XML::CXMLElement root("GUITree", "");
    root.SetAttrib("version", "4");
    if (fGUI != nullptr) fGUI->WriteToXML(&root);
    return WriteDocument(path, root);
}

// Writes one Parameter element per record, in the order of the algorithm's parameters. Without an
// algorithm the list is empty but the file is still written.
int CQuarviEditModes_X::OutputToXML_Params(const FM::ZCStPath& path) {
    XML::CXMLElement root("Parameter_List", "");
    root.SetAttrib("version", "3");
    if (fAlgorithm != nullptr) {
        // The registries are filled once, before the loop, because every record's description is
        // built with them.
        ParamNameRegistries maps;
        fAlgorithm->PrepareDisplayFunctionsMap(maps.m_DisplayFunctions);
        fAlgorithm->PrepareScaleFunctionsMap(maps.m_ScaleFunctions);
        fAlgorithm->PrepareMouseDeltaFunctionsMap(maps.m_MouseDeltaFunctions);
        fAlgorithm->PrepareDrawClassFactoryMap(maps.m_DrawClasses);
        fAlgorithm->PrepareParamExtensionFactoryMap(maps.m_ParamExtensions);
        for (const sCONTROL_PARAM& record : fAlgorithm->Params()) {
            // A new description for each record, so nothing read from one parameter can carry over
            // to the next.
            sCONTROL_PARAMXML description(fAlgorithm->ResourceContainer(), maps);
            description.ReadDataFromMembers(record);
            // The element is handed to the root by push_back and is not deleted here.
            auto* parameter = new XML::CXMLElement("Parameter", "");
            description.WriteToXML(parameter);
            root.push_back(parameter);
        }
    }
    return WriteDocument(path, root);
}

int CQuarviEditModes_X::OutputToXML_Presets(const FM::ZCStPath& path) {
    XML::CXMLElement root("Presets_List", "");
    root.SetAttrib("version", "2");
    return WriteDocument(path, root);
}

// The command is checked twice: the first switch chooses the default name and refuses other
// commands before the user sees a prompt, so the default of the second switch can only mean the
// page tables.
int CQuarviEditModes_X::DumpXMLDescription(int32_t command) {
    if (fAlgorithm == nullptr) return kDeclined;
    const bool pageTables = command == kDumpDefaultPageTables;
    // Page tables are named after the algorithm's type, the other dumps after its sub-type. A type
    // "ABCD" gives "ABCD_PageTables.xml", a sub-type "ABCE" gives "ABCE OutputGUI.xml".
    std::string name = (pageTables ? fAlgorithm->GetAlgType() : fAlgorithm->GetAlgSubType()).GetString().c_str();
    switch (command) {
    case kDumpGUI: name += " OutputGUI.xml"; break;
    case kDumpParams: name += " OutputParam.xml"; break;
    case kDumpPresets: name += " OutputPresets.xml"; break;
    case kDumpDefaultPageTables: name += "_PageTables.xml"; break;
    default: return kDeclined;
    }
    FM::ZCStPath path;
    if (const int error = GetFileFromUser(path, ZCFixedString<63>(name.c_str())); error != 0) return error;
    if (!path.IsUsable()) return kDeclined;
    switch (command) {
    case kDumpGUI: return OutputToXML_GUI(path);
    case kDumpParams: return OutputToXML_Params(path);
    case kDumpPresets: return OutputToXML_Presets(path);
    default: return OutputToXML_DefaultPageTables(path);
    }
}

// An algorithm named "Comp" ends up in "Comp/Comp.key-value.json" in the desktop folder. No prompt
// is shown, and an earlier dump of the same name is replaced.
int CQuarviEditModes_X::DumpKeyValues() {
    if (fAlgorithm == nullptr) return kDeclined;
    const std::string algorithm = fAlgorithm->GetAlgName().c_str();
    // The name becomes a folder and a file name: one that would leave the desktop is refused.
    if (!isPlainName(algorithm)) return kWriteFailed;
    Utils::ZCStMemObj values;
    // The values are fetched before the folder is made, so a failure here leaves no empty folder
    // behind.
    if (const int error = fAlgorithm->GetAllPluginValues(values); error != 0) return error;
    FM::ZCStPath folder(FM::eUserDomain, FM::eDesktopFolder, algorithm.c_str());
    if (!folder.IsUsable()) return kWriteFailed;
    // The error code overload keeps a file system failure from being thrown. The code itself can
    // be ignored: if the folder is missing afterwards, WriteText fails and answers kWriteFailed.
    std::error_code ignored;
    std::filesystem::create_directories(folder.c_str(), ignored);
    const ZCFixedString<255> leaf((algorithm + ".key-value.json").c_str());
    // The text is built from pointer and size, so the block needs no terminating zero and a zero
    // inside it does not cut the text.
    return WriteText(FM::ZCStPath(folder, leaf.c_str()),
                      std::string(static_cast<const char*>(values.GetPtr()), values.GetPtrSize()));
}

// One writer serves three passes: the drawing with remarks (".long"), the drawing without remarks
// and metadata (".short", also as svg), and the graph data. The returned code is that of the graph
// data's write.
int CQuarviEditModes_X::DumpGraphicStreams() {
    if (fGUI == nullptr || fAlgorithm == nullptr) return kDeclined;
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    // The idle call comes before the first drawing, so both drawings are taken after it.
    fAlgorithm->DoIdle(3);
    writer.m_WriteRemarks = true;
    fGUI->GetDrawInstructions(writer);
    fGUI->WriteGraphicStreamToFile(writer, "gs", ".long");
    fGUI->WriteGraphicStreamToFile(writer, "yaml", ".long");
    // The writer is used again, so its stream is cleared before each new pass to keep the previous
    // drawing out of the next files.
    writer.ClearStream();
    // Both flags must be off before the GUI draws again, since they act while the stream is being
    // written. The first pass leaves m_WriteMetaData as the constructor set it.
    writer.m_WriteRemarks = writer.m_WriteMetaData = false;
    fGUI->GetDrawInstructions(writer);
    for (const char* kind : {"gs", "yaml", "svg"}) fGUI->WriteGraphicStreamToFile(writer, kind, ".short");
    writer.ClearStream();
    fAlgorithm->GetGraphDataAsGraphicStream(writer);
    return fGUI->WriteGraphicStreamToFile(writer, "graph_data", "");
}

int CQuarviEditModes_X::Dump_Params() {
    if (fAlgorithm == nullptr) return kDeclined;
    const ZCFixedString<255> name((std::string(fAlgorithm->GetAlgName().c_str()) + " DumpParam.txt").c_str());
    FM::ZCStPath path;
    if (const int error = GetDataFileFromUser(path, name); error != 0) return error;
    if (!path.IsUsable()) return kDeclined;
    // The report is collected in memory and written in one go at the end.
    std::ostringstream out;
    out << name.c_str() << '\n';
    // The index counts from 0 in the order of Params() and goes up once per record.
    unsigned long index = 0;
    for (const sCONTROL_PARAM& record : fAlgorithm->Params()) {
        out << ">>> Param: " << record.m_sName.c_str() << " Index: " << index++ << '\n';
        // setw holds for the next value only, so it is repeated for each one. The columns end at
        // characters 30 and 60: "    RealWorld" has 13 characters and is followed by a width of
        // 17, "    State" has 9 and is followed by 21. A new label needs its width adjusted the
        // same way.
        out << std::setw(30) << "SETUP_A" << std::setw(30) << "SETUP_B" << '\n';
        out << "    RealWorld" << std::setw(17) << record.dRealWorld[0] << std::setw(30) << record.dRealWorld[1] << '\n';
        out << "    State" << std::setw(21) << record.dState[0] << std::setw(30) << record.dState[1] << '\n';
        // The cast makes the flag print as a number even if it is stored in a character type.
        out << "    bDisabled" << std::setw(17) << int(record.bDisabled[0]) << std::setw(30) << int(record.bDisabled[1]) << '\n';
    }
    return WriteText(path, out.str());
}

namespace {

/** "<base>gui.<extension>" in the folder above the path. */
FM::ZCStPath editModeContainerPath(const FM::ZCStPath& path) {
    const std::string extension = path.GetExtension().c_str();
    // A file "Comp.abc" leads to "Compgui.abc" in the same folder.
    const ZCFixedString<255> name((std::string(path.GetBase().c_str()) + "gui." + extension).c_str());
    FM::ZCStPath above(path, "..");
    return FM::ZCStPath(above, name.c_str());
}

} // namespace

// A result of 0 does not mean that a container was opened: a missing file also answers 0 and
// leaves `container` as it was. Callers have to look at the pointer.
int CQuarviEditModes_X::AttachEditModeResContainer(const FM::ZCStPath& path, ZTResContainerType*& container) {
    const FM::ZCStPath file = editModeContainerPath(path);
    if (!file.IsExist()) return 0;
    bool isContainer = false;
    // For a file that is no container the error is 0 too, so it is passed over quietly.
    if (const int error = RM::IsResContainer(file, isContainer); error != 0 || !isContainer) return error;
    return RM::OpenResContainer(file, 2, container, 0);
}

// Does nothing without a container, so it can follow an attach that opened none.
int CQuarviEditModes_X::DetachEditModeResContainer(const FM::ZCStPath& path, ZTResContainerType*& container) {
    if (!editModeContainerPath(path).IsExist() || container == nullptr) return 0;
    const int written = RM::WriteResContainer(container);
    // Closing goes ahead even when writing failed, so the container does not stay open. The
    // write's error is the one reported then, and the close's code counts only after a good write.
    const int closed = RM::CloseResContainer(container);
    return written != 0 ? written : closed;
}

} // namespace qrQuarviV12_6_0_140
