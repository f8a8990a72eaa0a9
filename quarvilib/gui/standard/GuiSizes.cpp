/*
 * Reads and writes GUI sizes as an XML tree that is loaded from the file for each request, with no
 * copy kept in memory. Readers share the lock, while a writer holds it alone from its read to the
 * replacement of the file. All instances share that lock, even when their files differ.
 */
#include "quarvilib/gui/standard/GuiSizes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kRoot = "GuiSizes";
constexpr const char* kAllPlugins = "AllPlugins";

// Returns the first match in document order; children without a "Type" attribute are passed over.
XML::CXMLElement* ChildOfType(XML::CXMLElement& root, const char* type) {
    for (XML::CXMLElement* child : root.GetSubElements()) {
        std::string value;
        if (child->GetAttrib("Type", value) && value == type) return child;
    }
    return nullptr;
}

// Fixed notation with six digits: 1.25 becomes "1.250000".
std::string SizeText(double size) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", size);
    return text;
}

} // namespace

std::shared_mutex GuiSizes::sLock;

GuiSizes& GuiSizes::getInstance() {
    static GuiSizes sizes(FM::ZCStPath(FM::eUserDomain, FM::eSystemFolder, "SizesPreferences").c_str());
    return sizes;
}

void GuiSizes::readUnlocked(XML::CXMLElement& root) const {
    std::error_code error;
    // The error_code overload does not throw; a file whose state cannot be determined counts as
    // absent.
    if (!std::filesystem::exists(fFile, error)) {
        root.SetName(kRoot);
        return;
    }
    const std::string bytes = platform::fs::readTextFile(fFile).value_or(std::string());
    // Parsing goes into a separate tree that is moved to root only on full success, so a broken
    // file cannot leave root half filled.
    XML::CXMLElement read;
    XML::CXMLTreeBuilder builder(read);
    bool finished = false;
    // A document cut short (its root never closed) does not parse either.
    if (!bytes.empty() && builder.BuildFromBuffer(bytes.data(), bytes.size(), finished) == 0 && finished) root = std::move(read);
}

void GuiSizes::ReadGuiSizeXMLPrefs(XML::CXMLElement& root) const {
    std::shared_lock lock(sLock);
    readUnlocked(root);
}

double GuiSizes::ReadGuiSizeFromPrefs(const char* algorithmType) const {
    XML::CXMLElement root;
    ReadGuiSizeXMLPrefs(root);
    const XML::CXMLElement* entry = ChildOfType(root, algorithmType);
    if (entry == nullptr) entry = ChildOfType(root, kAllPlugins);
    if (entry == nullptr) return 1.0;
    char* end = nullptr;
    const double size = std::strtod(entry->GetText().c_str(), &end);
    return end != entry->GetText().c_str() ? size : 1.0;
}

int GuiSizes::WriteGuiSizeToPrefs(const char* algorithmType, double size, bool startEmpty) const {
    // Taken before the read, so that two writers cannot both start from the same old tree and lose
    // one change. It is also why readUnlocked is called below: std::shared_mutex is not recursive,
    // and locking it again on this thread would be undefined.
    std::unique_lock lock(sLock);
    XML::CXMLElement root(kRoot, "");
    if (!startEmpty) readUnlocked(root);
    XML::CXMLElement* entry = ChildOfType(root, algorithmType);
    if (entry == nullptr) {
        entry = new XML::CXMLElement("Alg", "");
        entry->AddAttrib("Type", algorithmType);
        root.push_back(entry);
    }
    entry->SetText(SizeText(size));
    std::ostringstream text;
    XML::CXMLElement::WriteXMLToStream(text, root, false, true, 0);
    return platform::fs::writeFileAtomically(fFile, text.str()) ? 0 : -4;
}

} // namespace qrQuarviV12_6_0_140
