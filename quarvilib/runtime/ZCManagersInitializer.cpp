/*
 * Starts and stops the library's managers according to a flag word, counting uses so that nested
 * starts do not repeat the work. The first start stores the flags and runs the managers they
 * select; the dispose that gives back the last use consults the same flags to stop them. One mutex
 * covers both paths. A separate helper turns flags into readable names.
 */
#include "quarvilib/runtime/ZCManagersInitializer.h"

#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ResourceLocks.h"
#include "quarvilib/foundation/threads/ThreadMutex.h"
#include "quarvilib/foundation/utils/ProcessServices.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/scan/ZCSwivexClient.h"

namespace qrQuarviV12_6_0_140 {
namespace {

/** m_mutex: serialises every start and disposal of every initializer. */
qrThread::ThreadMutex& ClassMutex() {
    // Built on first use, so it is ready even when a load-time constructor starts the managers
    // before other statics are set up.
    static qrThread::ThreadMutex m_mutex;
    return m_mutex;
}

struct FlagText {
    uint64_t bit;
    const char* text;
};

constexpr FlagText kFlagTexts[] = {
    {ZCManagersInitializer::eMacOS_Cocoa_Runtime, "eMacOS_Cocoa_Runtime"},
    {ZCManagersInitializer::eIOS_Runtime, "eIOS_Runtime"},
    {ZCManagersInitializer::eLinuxOS_gtk_Runtime, "eLinuxOS_gtk_Runtime"},
    {ZCManagersInitializer::eLinuxOS_X_Runtime, "eLinuxOS_X_Runtime"},
    {ZCManagersInitializer::eWindowsOS_GoodOld_Runtime, "eWindowsOS_GoodOld_Runtime"},
    {ZCManagersInitializer::eWindowsOS_DotNET_Runtime, "eWindowsOS_DotNET_Runtime"},
    {ZCManagersInitializer::eVerticalFliped_Graphics, "eVerticalFliped_Graphics"},
    {ZCManagersInitializer::eInit_RM, "eInit_RM"},
    {ZCManagersInitializer::eInit_GMConfig, "eInit_GMConfig"},
    {ZCManagersInitializer::eInit_PVM, "eInit_PVM"},
};

} // namespace

ZCManagersInitializer::ZCManagersInitializer(const char* name) : fName(name != nullptr ? name : "") {}

ZCManagersInitializer::ZCManagersInitializer(ZTNativeDLLRefType* library, uint64_t flags, const char* name)
    : ZCManagersInitializer(name) {
    InitializeManagers(library, flags);
}

ZCManagersInitializer::~ZCManagersInitializer() {
    // Gives back one use. Further InitializeManagers calls must have been matched by
    // DisposeManagers before this, or the count does not reach the stop.
    DisposeManagers();
}

int ZCManagersInitializer::InitializeManagers(ZTNativeDLLRefType* library, uint64_t flags) {
    ZCStMutexObtain lock(ClassMutex());
    if (fUsers > 0) {
        // The library and flags of a repeated start are ignored; those of the first stay in force.
        ++fUsers;
        return 0;
    }
    fUsers = 1;
    fFlags = flags;
    StartManagers(library);
    return 0;
}

void ZCManagersInitializer::StartManagers(ZTNativeDLLRefType* library) {
    // The resource manager receives the low 32 bits of the flags, the others the full word.
    if ((fFlags & eInit_RM) != 0) RM::Init(fFlags & 0xffffffffu, fName.c_str());
    if ((fFlags & eInit_PVM) != 0) PluginViewManager::Init(library, fFlags);
    if ((fFlags & kInitUtilities) != 0) Utils::Init(fFlags);
    if ((fFlags & kVerifyLocalService) != 0) Swivex::ZCSwivexClient().verify_connection();
}

int ZCManagersInitializer::DisposeManagers() {
    ZCStMutexObtain lock(ClassMutex());
    // Tests the count before the decrement: going from 2 to 1 stops nothing, from 1 to 0 stops the
    // managers.
    if (fUsers-- == 1) StopManagers();
    return 0;
}

void ZCManagersInitializer::StopManagers() {
    if ((fFlags & eInit_RM) != 0) RM::Dispose();
    if ((fFlags & eInit_PVM) != 0) PluginViewManager::Dispose();
}

void ZCManagersInitializer::InitFlagsToString(uint64_t flags, ZCFixedStringBase& text) {
    for (const FlagText& named : kFlagTexts) {
        if ((flags & named.bit) == 0) continue;
        // Text already in the buffer is kept and separated by a space; bits without a table entry
        // are left out.
        if (!text.empty()) text << ' ';
        text << named.text;
    }
}

} // namespace qrQuarviV12_6_0_140
