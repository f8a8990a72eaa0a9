#pragma once
// Starts the framework's library-wide managers by a flag word, counts its users, and stops the
// managers with the last disposal.
// Any thread, starts and disposals under the class-wide mutex: in practice the thread that loads
// and unloads the library (its load hooks) and the main thread that starts the shell's first unit.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"

namespace qrQuarviV12_6_0_140 {

/** Every start and disposal of every initializer runs under one class-wide recursive mutex. */
class ZCManagersInitializer final {
public:
    // Flag bits; only the eInit_ bits, 0x800 and 0x8000 act, all travel to the managers.
    static constexpr uint64_t eMacOS_Cocoa_Runtime = 0x2;
    static constexpr uint64_t eIOS_Runtime = 0x4;
    static constexpr uint64_t eLinuxOS_gtk_Runtime = 0x8;
    static constexpr uint64_t eLinuxOS_X_Runtime = 0x10;
    static constexpr uint64_t eWindowsOS_GoodOld_Runtime = 0x20;
    static constexpr uint64_t eWindowsOS_DotNET_Runtime = 0x40;
    static constexpr uint64_t eVerticalFliped_Graphics = 0x80;
    /** Starts the resource manager; the last disposal stops it. */
    static constexpr uint64_t eInit_RM = 0x100;
    static constexpr uint64_t eInit_GMConfig = 0x200;
    /** Starts the plug-in view manager; the last disposal stops it. */
    static constexpr uint64_t eInit_PVM = 0x400;
    /** Hands the word to the utilities (Utils::Init). */
    static constexpr uint64_t kInitUtilities = 0x800;
    /** Checks the local service once. */
    static constexpr uint64_t kVerifyLocalService = 0x8000;

    /** Starts nothing; the name is cut at 255 characters. */
    explicit ZCManagersInitializer(const char* name);
    /** Then InitializeManagers(library, flags). */
    ZCManagersInitializer(ZTNativeDLLRefType* library, uint64_t flags, const char* name);
    /** DisposeManagers once. */
    ~ZCManagersInitializer();
    ZCManagersInitializer(const ZCManagersInitializer&) = delete;
    ZCManagersInitializer& operator=(const ZCManagersInitializer&) = delete;

    /** The first start (users 0 or below) keeps the flags and starts the managers they name; a
        later one only counts. Always 0: the managers' failures are not reported. */
    int InitializeManagers(ZTNativeDLLRefType* library, uint64_t flags);
    /** One user less; the disposal that ends the last user stops the managers. Always 0. */
    int DisposeManagers();

    /** Appends the texts of the set bits in ascending order, each after one space when the
        text is not empty then; bits without text are not shown. */
    static void InitFlagsToString(uint64_t flags, ZCFixedStringBase& text);

    uint64_t GetFlags() const { return fFlags; }
    const ZCFixedString<255>& GetName() const { return fName; }
    int32_t GetUsers() const { return fUsers; }

private:
    void StartManagers(ZTNativeDLLRefType* library);
    void StopManagers();

    uint64_t fFlags = 0;
    ZCFixedString<255> fName;
    int32_t fUsers = 0; // guarded by the class-wide mutex
};

} // namespace qrQuarviV12_6_0_140
