#pragma once
// The library's own start and stop of its process-wide managers, run by the loader when the
// image is mapped and when it is unloaded or the process ends. No plug-in or host calls them;
// they are declared here for the library's tests.

namespace qrQuarviV12_6_0_140 {

class ZCManagersInitializer;

/** The flag word the load entry starts the managers with: eIOS_Runtime, eInit_RM, eInit_PVM,
    the utilities and three bits the utilities keep; never the local-service check. */
inline constexpr unsigned long long kQuarviLibManagerFlags = 0x7D04;

/** Creates the one initializer named "QuarviLib" and starts the managers; a second call in the
    same image does nothing. Load thread, before any other code of the library runs. */
void QuarviLibFramework_Initialize();

/** Destroys the initializer (stopping the managers); nothing when there is none. */
void QuarviLibFramework_Finalizer();

/** The initializer the load entry made, null before it and after the finaliser. */
ZCManagersInitializer* QuarviLibFramework_ManagerInitializer();

} // namespace qrQuarviV12_6_0_140
