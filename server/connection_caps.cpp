#include "server/connection_caps.h"

ConnectionCaps::Verdict ConnectionCaps::Admit(const std::string& address, bool perAddress) {
    if (holders_.size() >= total_) {
        ++refusals_.total;
        return REFUSED_TOTAL;
    }
    const auto held = perKey_.find(address);
    if (perAddress && held != perKey_.end() && held->second >= perAddress_) {
        ++refusals_.address;
        return REFUSED_ADDRESS;
    }
    return ADMITTED;
}

void ConnectionCaps::Hold(const void* connection, const std::string& address) {
    if (holders_.emplace(connection, address).second) ++perKey_[address];
}

void ConnectionCaps::Release(const void* connection) {
    const auto holder = holders_.find(connection);
    if (holder == holders_.end()) return;
    const auto held = perKey_.find(holder->second);
    if (--held->second == 0) perKey_.erase(held);
    holders_.erase(holder);
}

ConnectionCaps::Refusals ConnectionCaps::TakeRefusals() {
    const Refusals taken = refusals_;
    refusals_ = {};
    return taken;
}
