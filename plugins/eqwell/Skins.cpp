/*
 * Keeps a per-algorithm skin name in an XML file and applies it to an algorithm's parameter. Each
 * operation reads the file afresh, so no tree is cached between calls; a store reads the tree,
 * changes one entry and writes the whole text back. Skins pass as numbers on the parameter side
 * and as names in the file, with the algorithm's skin list translating between them. One static
 * mutex guards the file access of all the objects.
 */
#include "plugins/eqwell/Skins.h"

#include <filesystem>
#include <mutex>
#include <sstream>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {
namespace {

constexpr const char* kRoot = "Skins";
constexpr const char* kEntry = "alg";
constexpr const char* kNameAttribute = "name";

/** The first entry whose name equals the algorithm name; the name is read into the capacity of
    an algorithm name, so that a long name is found again. */
XML::CXMLElement* EntryOf(const XML::CXMLElement& root, const Skins::AlgName& algorithmName) {
    if (algorithmName.empty()) return nullptr;
    // An entry without the name attribute is passed over; with duplicates the earliest one serves
    // both reads and stores. The result points into root's tree, so use it while root lives.
    for (XML::CXMLElement* child : root.GetSubElements()) {
        Skins::AlgName name;
        if (child->GetAttrib(kNameAttribute, name) && name == algorithmName) return child;
    }
    return nullptr;
}

} // namespace

std::shared_mutex Skins::m_RWMutex;

Skins& Skins::getInstance() {
    static Skins skins("");
    return skins;
}

std::string Skins::File() const {
    if (!fFile.empty()) return fFile;
    return FM::ZCStPath(FM::eUserDomain, FM::eQuarviPreferencesFolder, "SkinPreferences").c_str();
}

// Takes no lock itself: the caller must hold m_RWMutex, shared or exclusive.
void Skins::readUnlocked(const std::string& file, XML::CXMLElement& root) const {
    std::error_code error;
    // The error-code overload does not throw; a failed check counts as no file.
    if (!std::filesystem::exists(file, error)) {
        root.SetName(kRoot);
        return;
    }
    // A parse error leaves what was read.
    XML::CXMLTreeBuilder builder(root);
    builder.BuildFromFile(FM::ZCStPath(file.c_str()));
}

void Skins::ReadSkinXMLPrefs(XML::CXMLElement& root) const {
    std::shared_lock lock(m_RWMutex);
    readUnlocked(File(), root);
}

bool Skins::ReadSkinFromPrefs(ZCFixedStringBase& out, AlgName algorithmName) const {
    XML::CXMLElement root;
    ReadSkinXMLPrefs(root);
    const XML::CXMLElement* entry = EntryOf(root, algorithmName);
    if (entry == nullptr) return false;
    // Copies the text out before the local root, and the entry with it, goes away.
    out = entry->GetText().c_str();
    return true;
}

void Skins::WriteSkinToPrefs(const char* skinName, AlgName algorithmName) const {
    if (algorithmName.empty()) return;
    const std::string file = File();
    // Held from reading to writing, so that two stores in this process cannot lose each other's
    // entry. The mutex is not recursive, hence readUnlocked here and not ReadSkinXMLPrefs.
    std::unique_lock lock(m_RWMutex);
    XML::CXMLElement root;
    readUnlocked(file, root);
    if (root.GetName().empty()) root.SetName(kRoot);
    XML::CXMLElement* entry = EntryOf(root, algorithmName);
    if (entry == nullptr) {
        entry = new XML::CXMLElement(kEntry, "");
        entry->AddAttrib(kNameAttribute, algorithmName.c_str());
        root.push_back(entry);
    }
    entry->SetText(skinName != nullptr ? skinName : "");
    std::ostringstream text;
    XML::CXMLElement::WriteXMLToStream(text, root, false, true, 0);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    platform::fs::writeFileAtomically(file, text.str());
}

void Skins::WriteSkinToPrefs(double skinNumber, cALGORITHM* algorithm) const {
    if (algorithm == nullptr) return;
    // A number outside the list gives an empty name, which is stored as empty text.
    WriteSkinToPrefs(GetSkinNameByNum(skinNumber, algorithm).c_str(), algorithm->GetAlgName());
}

Skins::SkinName Skins::GetSkinNameByNum(double skinNumber, const cALGORITHM* algorithm) {
    if (algorithm == nullptr) return {};
    const std::vector<SkinName>& skins = algorithm->GetSkinList();
    // The negated test also rejects NaN. With three skins, 2.7 is cut to place 2, while 3.0 and -1
    // give the empty name.
    if (!(skinNumber >= 0) || skinNumber >= double(skins.size())) return {};
    return skins[std::size_t(skinNumber)];
}

double Skins::GetSkinNumByName(const std::vector<SkinName>& skins, SkinName name) {
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (skins[i] == name) return double(i);
    return double(skins.size());
}

void Skins::SetParamAndRedisplay(cALGORITHM& algorithm, unsigned long paramIndex, double realWorld) {
    if (paramIndex >= algorithm.GetNumParams()) return;
    sCONTROL_PARAM& param = algorithm.GetParam(paramIndex);
    const int setup = algorithm.GetActiveSetup();
    // Value and state are set for the same setup before the parameter is flagged, so the refresh
    // finds both in step.
    param.dRealWorld[setup] = realWorld;
    param.dState[setup] = algorithm.RealWorldToState(paramIndex, realWorld);
    algorithm.SetParamToUpdateFlag(paramIndex, cALGORITHM::kDisplayRefreshLevel);
}

void Skins::SetSkinFromPrefs(unsigned long paramIndex, cALGORITHM* algorithm) const {
    if (algorithm == nullptr) return;
    SkinName stored;
    // Without a stored entry the parameter keeps its value.
    if (!ReadSkinFromPrefs(stored, algorithm->GetAlgName())) return;
    SetParamAndRedisplay(*algorithm, paramIndex, GetSkinNumByName(algorithm->GetSkinList(), stored));
}

} // namespace qrQuarviV12_6_0_140
