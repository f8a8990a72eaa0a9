#pragma once
// The process-code descriptions of one component: read from its process XML, asked which code and
// which processor model fit a processor, and the names of its external memory blocks.

#include <cstdint>
#include <map>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZTPtrSTLAllocator.h"
#include "quarvilib/gui/events/CXMLable.h"
#include "quarvilib/scan/CProcCodeDesc.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/ProcessorFamilies.h"

namespace qrQuarviV12_6_0_140 {

namespace RM {
class ZCResContainerUser;
}
namespace ProcessMemory {
struct SDSPReqRes;
}

/** Only ever appends descriptions. Used by one thread at a time. */
class CProcessCodeManager : public CXMLable {
public:
    using Descriptions = std::vector<ProcessMemory::CProcCodeDesc, Utils::ZTPtrSTLAllocator<ProcessMemory::CProcCodeDesc>>;
    using MemoryName = ZCFixedString<1023>;
    /** The process XML resources: type and the ids of the default and the root tree. */
    static constexpr const char* kProcessXMLType = "ProcessXML";
    static constexpr int16_t kDefaultTreeID = 1000;
    static constexpr int16_t kRootTreeID = 1001;

    CProcessCodeManager() = default;
    /** Copies the descriptions and the resource base only. */
    CProcessCodeManager(const CProcessCodeManager& other);
    /** Copies the resource base and the descriptions; keeps its own component and names. */
    CProcessCodeManager& operator=(const CProcessCodeManager& other);
    ~CProcessCodeManager() override = default;

    // Reading descriptions.
    /** Appends the descriptions of the component's two process XML resources and keeps the
        component; answers 0, or the error of loading a resource (nothing changed then). */
    int ReadProcCodeDescForComponent(const QuarviComponentInfo& component, RM::ZCResContainerUser& user);
    /** Appends the final descriptions the trees select for the component, each read on top of the
        selected templates. Moves elements out of both trees. Answers 0. */
    int ReadProcCodeDescForComponentFromXMLTrees(const QuarviComponentInfo& component, XML::CXMLElement& defaultTree,
                                                 XML::CXMLElement& rootTree);
    /** "resBase", and each "ProcessCodeDescription" appended as a description. */
    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

    // Choosing code for a processor.
    /** The lowest model any description runs on, when they agree on the family. */
    bool FindWeakestProcessor(SProcessorSpec& spec) const;
    /** True when a description runs on the requested processor: found is the requested one, or
        else the last fallback model found. */
    bool CanRunOnSpecificProcessor(const SProcessorSpec& requested, SProcessorSpec& found) const;
    /** The first description that runs on the processor fills the record; false leaves it alone. */
    bool GetDSPReqResForSpecificProcessor(const SProcessorSpec& requested, ProcessMemory::SDSPReqRes& record) const;

    // Fix-ups after reading.
    /** InternalP of every description of that code resource. */
    void FixCodeNum(int16_t resID, int32_t value);
    /** IdleInternalP of every description of that idle-code resource. */
    void FixIdleCodeNum(int16_t idleResID, int32_t value);

    // External memory names.
    /** Stores the name (cut at 1023 characters; null: empty) for the block. */
    void SetExternalMemoryName(uint64_t index, const char* name);
    /** A stored name replaces out's text; otherwise "vExtMem_<type>_<sub-type>_<index>" is appended. */
    void GetExternalMemoryName(uint64_t index, ZCFixedStringBase& out) const;

    /** Resource base and descriptions equal; component and names are not compared. */
    bool operator==(const CProcessCodeManager& other) const;

    int16_t GetResBase() const { return resBase_; }
    void SetResBase(int16_t resBase) { resBase_ = resBase; }
    const Descriptions& GetDescriptions() const { return descriptions_; }
    /** For the algorithm's adjustment of the memory sizes before process memory is sized. */
    Descriptions& GetDescriptions() { return descriptions_; }
    const QuarviComponentInfo& GetComponent() const { return component_; }

private:
    Descriptions descriptions_;
    int16_t resBase_ = 0;
    QuarviComponentInfo component_;
    std::map<uint64_t, MemoryName> memoryNames_;
};

} // namespace qrQuarviV12_6_0_140
