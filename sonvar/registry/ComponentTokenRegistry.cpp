#include "sonvar/registry/ComponentTokenRegistry.h"

#include <mutex>
#include <random>
#include <unordered_map>

namespace Sonvar {

namespace {

struct RegisteredComponent {
    Brimvale::FUnknown* component;
    Brimvale::FUID classId;
};

struct TokenTable {
    std::mutex lock;
    std::unordered_map<uint64_t, RegisteredComponent> components;
    std::mt19937_64 random{std::random_device{}()};
};

// Lives for the process: a synth shut down on its own queue while the program ends still
// takes its components out.
TokenTable& tokenTable() {
    static TokenTable* table = new TokenTable;
    return *table;
}

} // namespace

uint64_t ComponentTokenRegistry::add(Brimvale::FUnknown* component, const Brimvale::FUID& classId) {
    TokenTable& table = tokenTable();
    std::lock_guard<std::mutex> locked(table.lock);
    uint64_t token = 0;
    while (token == 0 || table.components.contains(token)) token = table.random();
    table.components.emplace(token, RegisteredComponent{component, classId});
    return token;
}

void ComponentTokenRegistry::remove(uint64_t token) {
    TokenTable& table = tokenTable();
    std::lock_guard<std::mutex> locked(table.lock);
    table.components.erase(token);
}

Brimvale::FUnknown* ComponentTokenRegistry::find(uint64_t token, const Brimvale::FUID& classId) {
    TokenTable& table = tokenTable();
    std::lock_guard<std::mutex> locked(table.lock);
    const auto found = table.components.find(token);
    if (found == table.components.end() || !(found->second.classId == classId)) return nullptr;
    // Retained under the lock, so a component being destroyed elsewhere is not handed out.
    found->second.component->retain();
    return found->second.component;
}

} // namespace Sonvar
