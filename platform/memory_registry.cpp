/*
 * Keeps keys and their named values in nested maps; while failing_ is set, each operation reports
 * failure and changes nothing.
 */
#include "platform/memory_registry.h"

#include "platform/ascii_text.h"

namespace bm::platform {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return LessIgnoringAsciiCase(a, b);
}

bool MemoryRegistry::createKey(const std::string& key) {
    if (failing_) return false;
    // An existing key keeps its values, and creating it again still succeeds.
    keys_.try_emplace(key);
    return true;
}

std::optional<RegistryValue> MemoryRegistry::query(const std::string& key, const std::string& name) {
    if (failing_) return std::nullopt;
    auto k = keys_.find(key);
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.find(name);
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

RegistryWrite MemoryRegistry::set(const std::string& key, const std::string& name, const RegistryValue& value) {
    if (failing_) return RegistryWrite::Failed;
    // A missing key is created here, so set needs no createKey first.
    keys_[key].insert_or_assign(name, value);
    return RegistryWrite::Stored;
}

}  // namespace bm::platform
