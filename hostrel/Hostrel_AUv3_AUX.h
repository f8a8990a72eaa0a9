#pragma once

#include <cstdint>
#include <string>

namespace tonaro {

/** The Audio Unit shell's list of the app's own plug-ins. Minimal form: an empty list; the
    plug-in types, their instances and views come with the shell. */
class Hostrel_AUv3_AUX {
public:
    Hostrel_AUv3_AUX() = default;
    virtual ~Hostrel_AUv3_AUX() = default;
    Hostrel_AUv3_AUX(const Hostrel_AUv3_AUX&) = delete;
    Hostrel_AUv3_AUX& operator=(const Hostrel_AUv3_AUX&) = delete;

    virtual int32_t getPluginTypeCount() const { return 0; }
    virtual std::string getNameOfPluginType(int32_t /*type*/) const { return {}; }
    /** The id of a new instance; -1 on failure. */
    virtual int32_t createPluginInstanceOfType(int32_t /*type*/) { return -1; }
    virtual void deletePluginId(int32_t /*id*/) {}
};

} // namespace tonaro
