#pragma once
// The shell's plug-in list: the plug-in types found among the shell's resources, with their
// display names, icon paths and component descriptions, and the instances made of them by id.
// Main thread: the app builds the list while it loads audio and makes instances there. An engine
// node finds and deletes its instance on whatever thread it goes; the instances are guarded.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostrel/host/HostrelExport.h"
#include "platform/AudioUnit.h"
#include "quarvilib/scan/ZCQuarviComponentInfoList.h"

namespace tonaro {

class AudioUnitViewController;

class HOSTREL_API Hostrel_AUv3_AUX {
public:
    static constexpr uint32_t kManufacturer = platform::fourCharCode("ksQR");
    static constexpr const char* kNamePrefix = "Quarvi: ";
    static constexpr const char* kIconFolder = "TheResources/AuxIcons/";
    static constexpr uint32_t kKeptTotalInputs = 2;

    /** Fills the list with the components the shell offers; the scan's result. */
    using Scan = std::function<int32_t(qrQuarviV12_6_0_140::ZCQuarviComponentInfoList& components)>;

    /** Scans the shell bundle with the maker's scanner. */
    Hostrel_AUv3_AUX();
    explicit Hostrel_AUv3_AUX(Scan scan);
    virtual ~Hostrel_AUv3_AUX();
    Hostrel_AUv3_AUX(const Hostrel_AUv3_AUX&) = delete;
    Hostrel_AUv3_AUX& operator=(const Hostrel_AUv3_AUX&) = delete;

    int32_t scanForPluginsInAppBundle();
    /** The result of the scan made at construction. */
    int32_t scanResult() const { return scanResult_; }

    // Types; an index at or past the type count gives an empty answer.
    virtual uint32_t getPluginTypeCount() const;
    virtual std::string getNameOfPluginType(uint32_t type) const;
    virtual std::string getIconFilePathOfPluginType(uint32_t type) const;
    virtual platform::AudioComponentDescription getAudioComponentDescriptionOfPluginType(uint32_t type) const;

    // Instances.
    /** Main thread. The id of a new instance; -1 for an unknown type or when its unit cannot be
        made. Ids are never reused. */
    virtual int32_t createPluginInstanceOfType(uint32_t type);
    virtual std::shared_ptr<platform::AUAudioUnit> getAUAudioUnitOfPluginId(uint32_t id) const;
    virtual std::shared_ptr<AudioUnitViewController> getViewControllerOfPluginId(uint32_t id) const;
    void unloadViewControllerOfPluginId(uint32_t /*id*/) {}
    /** Any thread. Tears the instance's unit down and forgets the instance; an unknown id does
        nothing. */
    virtual void deletePluginId(uint32_t id);
    /** The type index of an instance; 0 for an unknown id or sub-type. */
    int32_t getTypeOfPluginId(uint32_t id) const;

private:
    void buildNamesAndIcons();

    Scan scan_;
    mutable std::mutex instancesLock_;
    std::map<uint32_t, std::shared_ptr<AudioUnitViewController>> viewControllers_; // guarded by instancesLock_
    std::vector<std::string> pluginNames_;
    std::vector<std::string> iconPathes_;
    uint32_t nextPluginId_ = 0; // guarded by instancesLock_
    std::unique_ptr<qrQuarviV12_6_0_140::ZCQuarviComponentInfoList> m_compInfoList;
    int32_t scanResult_ = 0;
};

} // namespace tonaro
