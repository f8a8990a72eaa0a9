#pragma once
// Notifications by name: posted synchronously on the posting thread, or from a global queue;
// an observer may ask to be delivered on the main thread whatever thread posts.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/Dispatch.h"

namespace platform {

struct NotificationRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const NotificationRect&) const = default;
};

/** The user-info map of a notification: string keys, typed values. */
class UserInfo {
public:
    using Value = std::variant<bool, int64_t, double, std::string, std::vector<std::string>, NotificationRect,
                               std::shared_ptr<void>>;

    UserInfo() = default;
    UserInfo(std::initializer_list<std::pair<const std::string, Value>> values) : values_(values) {}

    void set(const std::string& key, Value value) { values_[key] = std::move(value); }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    bool empty() const { return values_.empty(); }

    /** Numeric getters convert between bool, int and double; absent or other kinds give `fallback`. */
    bool boolValue(const std::string& key, bool fallback = false) const;
    int64_t intValue(const std::string& key, int64_t fallback = 0) const;
    double doubleValue(const std::string& key, double fallback = 0) const;
    std::string stringValue(const std::string& key, const std::string& fallback = {}) const;
    std::vector<std::string> stringList(const std::string& key) const;
    NotificationRect rectValue(const std::string& key) const;
    /** The shared object under `key` (for example the node of a scene-graph notice). */
    template <typename T> std::shared_ptr<T> object(const std::string& key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return nullptr;
        if (auto p = std::get_if<std::shared_ptr<void>>(&it->second)) return std::static_pointer_cast<T>(*p);
        return nullptr;
    }
    const std::map<std::string, Value>& values() const { return values_; }

private:
    std::map<std::string, Value> values_;
};

struct Notification {
    std::string name;
    const void* object = nullptr;
    UserInfo userInfo;
};

using ObserverId = uint64_t;

class NotificationCenter;

/** Removes its observer when destroyed. */
class ObserverToken final {
public:
    ObserverToken() = default;
    ObserverToken(NotificationCenter* center, ObserverId id) : center_(center), id_(id) {}
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ~ObserverToken();
    void reset();

private:
    NotificationCenter* center_ = nullptr;
    ObserverId id_ = 0;
};

/** Delivers notifications to observers by name and sender. */
class NotificationCenter final {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    /** The app's centre. */
    static NotificationCenter& defaultCenter();

    /** Adds an observer of `name` from `object` (nullptr: any sender) on behalf of
        `owner`. Handlers run in registration order. */
    ObserverId addObserver(const void* owner, const std::string& name, const void* object, Handler handler);
    /** addObserver with an owner-less token that removes it when destroyed. */
    [[nodiscard]] ObserverToken observe(const std::string& name, const void* object, Handler handler);
    /** An observer whose handler runs on the main thread only: at once for a notice posted
        there, otherwise from the main queue, after the notice's other observers, in the order
        of the posts. What the main thread owns (the views) observes so. */
    ObserverId addMainObserver(const void* owner, const std::string& name, const void* object,
                               Handler handler);
    /** addMainObserver with an owner-less token that removes it when destroyed. */
    [[nodiscard]] ObserverToken observeOnMain(const std::string& name, const void* object, Handler handler);

    /** On return the handlers are not running on another thread and never run again.
        A handler may remove itself. */
    void removeObserver(ObserverId id);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    /** Delivers on the calling thread before returning. */
    void post(const std::string& name, const void* object = nullptr, const UserInfo& userInfo = {});
    /** Delivers from a global queue of `priority`. */
    void postAsync(const std::string& name, const void* object = nullptr, UserInfo userInfo = {},
                   QueuePriority priority = QueuePriority::Default);
    /** Delivers the notices (no sender, no user info) one after another from one task of a
        global queue of `priority`. */
    void postAllAsync(std::vector<std::string> names, QueuePriority priority);

    class Impl;

private:
    std::shared_ptr<Impl> impl_;
};

/** Posts `name` with object nil on the default center, delivered on the calling thread. */
void post(const std::string& name, const UserInfo& userInfo = {});
/** Posts `name` with object nil on the default center, delivered from a global queue. */
void postLater(const std::string& name, QueuePriority priority, UserInfo userInfo = {});

} // namespace platform
