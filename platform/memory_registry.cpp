#include "platform/memory_registry.h"

#include <algorithm>

namespace bm::platform {

namespace {

unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return FoldAscii(static_cast<unsigned char>(x)) < FoldAscii(static_cast<unsigned char>(y));
    });
}

bool MemoryRegistry::createKey(const std::string& key) {
    if (failing_) return false;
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
    keys_[key].insert_or_assign(name, value);
    return RegistryWrite::Stored;
}

}  // namespace bm::platform
