/*
 * Lists the plug-in types the shell can offer and keeps the instances made of them under numeric
 * ids. Construction runs the scan, drops components with an unsuitable input count and then caches
 * names and icon paths, so that one type index fits the component list and both caches.
 * createPluginInstanceOfType turns an index into a component description and stores the new view
 * controller under an id, which the lookups and deletePluginId take. Those methods reach the
 * instance map and the id counter under instancesLock_, because they may run on different threads.
 */
#include "hostrel/audiounit/Hostrel_AUv3_AUX.h"

#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/scan/ZCPluginScannerWithScanView.h"
#include "quarvilib/scan/ZCQuarviPluginFolderScanner.h"
#include "quarvilib/scan/ZCScannedFile.h"

namespace tonaro {

using namespace qrQuarviV12_6_0_140;

namespace {

/** The shell bundle's components through its scan view; the container stays open for the process. */
int32_t ScanShellBundle(ZCQuarviComponentInfoList& components) {
    // The resource manager has to be up before the container is opened, and this call starts it.
    QuarviAudioUnit::StartShellManagers();
    const std::filesystem::path bundle = QuarviAudioUnit::ShellBundlePath();
    ZTResContainerType* container = nullptr;
    RM::OpenResContainer(FM::ZCStPath(bundle.c_str()), 0, container, 0);
    ZSC::ZCPluginScannerWithScanView scanner(std::make_unique<ZSC::ZCQuarviPluginFolderScanner>(QuarviAudioUnit::kShellBundleName), container,
                                             QuarviAudioUnit::kScanFilterID);
    ZSC::ZCPluginDiskScannerResults results;
    const int32_t result = scanner.Scan({FM::ZCStPath(bundle.parent_path().c_str())}, false, results);
    // Components are added whatever the result says, so the types found before an error are still
    // offered.
    for (const ZSC::ZCScannedFile& file : results)
        for (const QuarviComponentInfo& component : file.fComponents) components.Add(component);
    return result;
}

// Main and side-chain inputs count together: stereo without a side-chain and mono with a mono
// side-chain both give 2 and stay, while stereo with a mono side-chain gives 3 and is dropped
// after the scan.
uint32_t TotalInputs(const QuarviComponentInfo& component) {
    return component.compProcCodeDesc.NumInputs + component.compProcCodeDesc.NumSideChainInputs;
}

} // namespace

Hostrel_AUv3_AUX::Hostrel_AUv3_AUX() : Hostrel_AUv3_AUX(Scan(&ScanShellBundle)) {}

Hostrel_AUv3_AUX::Hostrel_AUv3_AUX(Scan scan) : scan_(std::move(scan)) {
    scanResult_ = scanForPluginsInAppBundle();
    buildNamesAndIcons();
}

Hostrel_AUv3_AUX::~Hostrel_AUv3_AUX() {
    // Direct teardown, not hostrelDeinit, which would only post the work to the main queue. A unit
    // that someone still holds is thus shut down as well.
    for (auto& [id, controller] : viewControllers_)
        if (controller->audioUnit) controller->audioUnit->teardown();
}

int32_t Hostrel_AUv3_AUX::scanForPluginsInAppBundle() {
    m_compInfoList = std::make_unique<ZCQuarviComponentInfoList>();
    const int32_t result = scan_ ? scan_(*m_compInfoList) : 0;
    // Only the variants of two total inputs are offered.
    for (uint32_t i = 0; i < m_compInfoList->GetNumComponents();) {
        const QuarviComponentInfo& component = m_compInfoList->GetQuarviComponentInfo(i);
        if (TotalInputs(component) == kKeptTotalInputs) {
            ++i;
            continue;
        }
        // The index stays put after a removal because the next component moves into this place;
        // advancing here would skip it.
        m_compInfoList->RemoveQuarviComponentInfo(i);
    }
    return result;
}

void Hostrel_AUv3_AUX::buildNamesAndIcons() {
    // Runs inside the constructor, so this virtual call reaches this class's own count and not an
    // override in a derived class.
    const uint32_t count = getPluginTypeCount();
    pluginNames_.reserve(count);
    iconPathes_.reserve(count);
    const std::filesystem::path bundle = QuarviAudioUnit::ShellBundlePath();
    for (uint32_t n = 0; n < count; ++n) {
        const QuarviComponentInfo& component = m_compInfoList->GetQuarviComponentInfo(n);
        ZCFixedString<63> name(kNamePrefix);
        name << component.shortName.c_str();
        pluginNames_.emplace_back(name.c_str());
        ZCFixedString<63> relative(kIconFolder);
        // The icon is named after the plug-in file, not the component, so all components of one
        // file share an icon.
        relative << component.pluginFilePath.GetBase().c_str();
        relative << ".png";
        FM::ZCStPath icon(bundle.c_str());
        icon.Append(relative.c_str());
        iconPathes_.emplace_back(icon.GetPathString().c_str());
    }
}

uint32_t Hostrel_AUv3_AUX::getPluginTypeCount() const { return m_compInfoList->GetNumComponents(); }

// A type index is the caller's input: one past the types answers nothing.

std::string Hostrel_AUv3_AUX::getNameOfPluginType(uint32_t type) const {
    return type < pluginNames_.size() ? pluginNames_[type] : std::string();
}

std::string Hostrel_AUv3_AUX::getIconFilePathOfPluginType(uint32_t type) const {
    return type < iconPathes_.size() ? iconPathes_[type] : std::string();
}

platform::AudioComponentDescription Hostrel_AUv3_AUX::getAudioComponentDescriptionOfPluginType(uint32_t type) const {
    if (type >= getPluginTypeCount()) return {};
    const uint32_t subType = uint32_t(m_compInfoList->GetQuarviComponentInfo(type).componentSubType);
    return {platform::kAudioUnitType_Effect, subType, kManufacturer, 0, 0};
}

int32_t Hostrel_AUv3_AUX::createPluginInstanceOfType(uint32_t type) {
    if (type >= getPluginTypeCount()) return -1;
    // The unit is made before the lock is taken, so a slow plug-in start does not hold up lookups
    // from other threads. A failed start returns before an id is used up.
    auto controller = std::make_shared<AudioUnitViewController>();
    if (!controller->createAudioUnitWithComponentDescription(getAudioComponentDescriptionOfPluginType(type)))
        return -1;
    std::lock_guard guard(instancesLock_);
    const uint32_t id = nextPluginId_++;
    viewControllers_[id] = std::move(controller);
    return int32_t(id);
}

std::shared_ptr<platform::AUAudioUnit> Hostrel_AUv3_AUX::getAUAudioUnitOfPluginId(uint32_t id) const {
    std::lock_guard guard(instancesLock_);
    const auto found = viewControllers_.find(id);
    return found == viewControllers_.end() ? nullptr : found->second->audioUnit;
}

std::shared_ptr<AudioUnitViewController> Hostrel_AUv3_AUX::getViewControllerOfPluginId(uint32_t id) const {
    std::lock_guard guard(instancesLock_);
    const auto found = viewControllers_.find(id);
    return found == viewControllers_.end() ? nullptr : found->second;
}

void Hostrel_AUv3_AUX::deletePluginId(uint32_t id) {
    std::shared_ptr<AudioUnitViewController> controller;
    {
        std::lock_guard guard(instancesLock_);
        const auto found = viewControllers_.find(id);
        if (found == viewControllers_.end()) return;
        controller = std::move(found->second);
        viewControllers_.erase(found);
    }
    // Outside the lock: the view controller's end waits for the main thread.
    if (controller->audioUnit) controller->audioUnit->hostrelDeinit();
}

int32_t Hostrel_AUv3_AUX::getTypeOfPluginId(uint32_t id) const {
    // The lookup takes and releases the lock itself. The sub-type then leads back to the list,
    // where the first match wins.
    const std::shared_ptr<platform::AUAudioUnit> unit = getAUAudioUnitOfPluginId(id);
    if (!unit) return 0;
    const uint32_t subType = unit->componentDescription().componentSubType;
    for (uint32_t n = 0; n < getPluginTypeCount(); ++n)
        if (uint32_t(m_compInfoList->GetQuarviComponentInfo(n).componentSubType) == subType) return int32_t(n);
    return 0;
}

} // namespace tonaro
