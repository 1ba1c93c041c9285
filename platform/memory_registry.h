#pragma once
#include <map>
#include <string>

#include "platform/registry.h"

namespace bm::platform {

// Key and value names compare without regard to ASCII case; the spelling first used is kept.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using RegistryValues = std::map<std::string, RegistryValue, CaseInsensitiveLess>;
using RegistryKeys = std::map<std::string, RegistryValues, CaseInsensitiveLess>;

// A registry root held in memory. The file-backed store persists one of these; tests use it alone.
class MemoryRegistry : public Registry {
public:
    bool createKey(const std::string& key) override;
    std::optional<RegistryValue> query(const std::string& key, const std::string& name) override;
    RegistryWrite set(const std::string& key, const std::string& name, const RegistryValue& value) override;

    const RegistryKeys& keys() const { return keys_; }
    void replaceKeys(RegistryKeys keys) { keys_ = std::move(keys); }
    // Makes every later call fail, as a root without access rights does.
    void setFailing(bool failing) { failing_ = failing; }

protected:
    bool failing() const { return failing_; }

private:
    RegistryKeys keys_;
    bool failing_ = false;
};

}  // namespace bm::platform
