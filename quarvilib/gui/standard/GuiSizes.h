#pragma once
// The GUI size of each algorithm type, kept in the preferences file "SizesPreferences" of the
// user's system folder and guarded by one process-wide reader/writer lock.
#include <shared_mutex>
#include <string>

namespace qrQuarviV12_6_0_140 {

namespace XML {
class CXMLElement;
}

/** Root "GuiSizes", one "Alg" per type (attribute "Type", text the size with six fraction
    digits); "AllPlugins" serves every type without an entry of its own. */
class GuiSizes {
public:
    static GuiSizes& getInstance();
    /** A file elsewhere (tests). */
    explicit GuiSizes(std::string file) : fFile(std::move(file)) {}

    /** The file's tree into root; root is only named "GuiSizes" without a file and stays as it
        was when the file does not parse. */
    void ReadGuiSizeXMLPrefs(XML::CXMLElement& root) const;
    /** The type's size, else the "AllPlugins" size, else 1.0. */
    double ReadGuiSizeFromPrefs(const char* algorithmType) const;
    /** Sets the type's size in the file (in an empty one with startEmpty). The file is replaced
        whole: a failed write leaves the old one. 0, or -4 when it cannot be written. */
    int WriteGuiSizeToPrefs(const char* algorithmType, double size, bool startEmpty) const;
    const std::string& File() const { return fFile; }

private:
    void readUnlocked(XML::CXMLElement& root) const;

    std::string fFile;
    static std::shared_mutex sLock;
};

} // namespace qrQuarviV12_6_0_140
