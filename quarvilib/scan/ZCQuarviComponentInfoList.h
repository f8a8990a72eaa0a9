#pragma once
// An ordered list of component descriptions: one scanned file's or a whole folder's. Lookups
// answer the first match in list order.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/xml/ZCXMLable.h"
#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140 {

class ZCPluginUniqueID;

class ZCQuarviComponentInfoList : public XML::ZCXMLable {
public:
    using Vector = std::vector<QuarviComponentInfo>;

    Vector::iterator begin() { return fInfos.begin(); }
    Vector::iterator end() { return fInfos.end(); }
    Vector::const_iterator begin() const { return fInfos.begin(); }
    Vector::const_iterator end() const { return fInfos.end(); }

    uint32_t GetNumComponents() const { return uint32_t(fInfos.size()); }
    bool Empty() const { return fInfos.empty(); }

    /** Copies the first entry of that type and sub-type; -8006 (out unchanged) when none. */
    int GetQuarviComponentInfo(ZCFourCC type, ZCFourCC subType, QuarviComponentInfo& out) const;
    /** The index must be below the count. */
    QuarviComponentInfo& GetQuarviComponentInfo(uint32_t index) { return fInfos[index]; }
    /** The first entry of that sub-type, whatever its type; -1 when none. */
    int32_t GetQuarviComponentIndex(ZCFourCC subType) const;
    int32_t GetQuarviComponentIndexByID(const ZCPluginUniqueID& id) const;

    /** By QuarviComponentInfo::SortByNameAndSubCompPredicate. */
    void Sort();
    void Clear() { fInfos.clear(); }
    void Add(const QuarviComponentInfo& info) { fInfos.push_back(info); }
    /** Copies of the other list's entries go in front of the existing ones. */
    void Add(const ZCQuarviComponentInfoList& other);
    /** Ignored at or beyond the count. */
    void RemoveQuarviComponentInfo(uint32_t index);
    /** The first entry of that sub-type only. */
    void RemoveSubComponentInfo(ZCFourCC subType);
    /** Appends copies of that type's entries to `out` (not emptied). */
    void FilterByComponentType(ZCFourCC type, ZCQuarviComponentInfoList& out) const;
    void FilterOut(ZCFourCC type);
    /** For the network shell: that type's sub-types are stepped `offset` alphanumeric steps, and
        their names get a space and the suffix (when given), cut at 63 characters. */
    void AdjustToFarhost(ZCFourCC type, int offset, const char* suffix);
    /** Each short name gets the channel-layout suffix of its process code (main inputs, outputs);
        the second name keeps the name without it. */
    void AddMonoStereoToNames();

    Vector& GetCompInfoVec() { return fInfos; }

    /** Appends one description per "QuarviComponentInfo" child; the list is not emptied. */
    int ReadFromXML(const XML::CXMLElement* element) override;
    /** One "QuarviComponentInfo" child per entry. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    using XML::ZCXMLable::ReadFromXML;
    using XML::ZCXMLable::WriteToXML;

private:
    Vector fInfos;
};

} // namespace qrQuarviV12_6_0_140
