#pragma once

namespace platform {

/** Debug builds: while one exists on a thread other than the main thread, that thread must
    not wait for the main thread: a synchronous task for the main queue aborts, naming the
    holder. Code that the main thread itself may be waiting for (a lock it takes) holds one,
    so that such a deadlock shows at once instead of now and then. Release builds: nothing. */
class MainThreadWaitForbidden final {
public:
    /** `holder` names the code in the message; a literal (it is kept, not copied). */
    explicit MainThreadWaitForbidden(const char* holder);
    ~MainThreadWaitForbidden();
    MainThreadWaitForbidden(const MainThreadWaitForbidden&) = delete;
    MainThreadWaitForbidden& operator=(const MainThreadWaitForbidden&) = delete;

    /** Called before a thread waits for the main thread: aborts within a holder's scope. */
    static void check();

private:
    const char* outer_;
};

} // namespace platform
