#pragma once
// The skin each algorithm last chose, kept in the preferences file "SkinPreferences" that every
// instance of the process shares: root "Skins", one "alg" per algorithm name (attribute "name",
// text the skin name), in the order of first storing.
#include <shared_mutex>
#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
namespace XML {
class CXMLElement;
}

class Skins {
public:
    using SkinName = ZCFixedString<31>;
    using AlgName = ZCFixedString<63>;

    /** The object over the user's preferences folder, made on first use. */
    static Skins& getInstance();
    /** An object over another file (tests); empty: the preferences folder's, found at each use. */
    explicit Skins(std::string file) : fFile(std::move(file)) {}

    /** The file's tree into root; without a file root is only named "Skins". A parse error
        leaves what was read. */
    void ReadSkinXMLPrefs(XML::CXMLElement& root) const;
    /** The stored skin of the algorithm name into out (cut at its capacity); false, out
        untouched, when there is none or the name is empty. */
    bool ReadSkinFromPrefs(ZCFixedStringBase& out, AlgName algorithmName) const;
    /** Stores the skin under the algorithm name: its entry's text, or a new entry at the end.
        The file is replaced whole (a temporary file renamed over it); errors are not reported.
        An empty algorithm name, which no read would find, stores nothing. */
    void WriteSkinToPrefs(const char* skinName, AlgName algorithmName) const;
    /** The skin of that number in the algorithm's skin list, under the algorithm's name. */
    void WriteSkinToPrefs(double skinNumber, cALGORITHM* algorithm) const;
    /** The name at that place of the algorithm's skin list; empty outside it. */
    static SkinName GetSkinNameByNum(double skinNumber, const cALGORITHM* algorithm);
    /** The place of the first equal name; the number of names when none is equal. */
    static double GetSkinNumByName(const std::vector<SkinName>& skins, SkinName name);
    /** With a stored skin: the parameter's value in the active setup becomes its number in the
        skin list, its state follows and it is marked for redisplay. */
    void SetSkinFromPrefs(unsigned long paramIndex, cALGORITHM* algorithm) const;
    /** The parameter's value in the active setup, its state after its scale, marked for redisplay. */
    static void SetParamAndRedisplay(cALGORITHM& algorithm, unsigned long paramIndex, double realWorld);

    /** The file the operations work on. */
    std::string File() const;

private:
    void readUnlocked(const std::string& file, XML::CXMLElement& root) const;

    std::string fFile;
    static std::shared_mutex m_RWMutex;
};

} // namespace qrQuarviV12_6_0_140
