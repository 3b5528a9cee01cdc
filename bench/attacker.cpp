#include "bench/attacker.h"

#include <algorithm>

#include "bench/report.h"
#include "protocol/wire.h"

std::string LoopbackAddress(AddressBlock block, int index) {
    return Format("127.%d.%d.%d", static_cast<int>(block), index / 250, index % 250 + 1);
}

Fates::Fate& Fates::Named(const std::string& what) {
    const auto found = std::find_if(fates_.begin(), fates_.end(), [&what](const Fate& f) { return f.what == what; });
    return found != fates_.end() ? *found : fates_.emplace_back(Fate{what, 0, {}});
}

void Fates::Expect(const std::string& what) { Named(what); }

void Fates::Count(const std::string& what, double seconds) {
    Fate& fate = Named(what);
    ++fate.count;
    fate.seconds.push_back(seconds);
}

void Fates::Count(const std::string& what) { ++Named(what).count; }

std::string Fates::Text() const {
    std::string text;
    for (const Fate& fate : fates_) {
        if (!text.empty()) text += ", ";
        text += Format("%d %s", fate.count, fate.what.c_str());
        if (fate.seconds.empty()) continue;
        const auto [shortest, longest] = std::minmax_element(fate.seconds.begin(), fate.seconds.end());
        text += Format(" after %.1f s (%.1f to %.1f s)", Median(fate.seconds), *shortest, *longest);
    }
    return text.empty() ? "nothing" : text;
}

std::string ErrorName(int reason) { return Format("ERROR %d (%s)", reason, ErrorText(reason)); }

std::string Refused(int reason) { return "refused with " + ErrorName(reason); }

bool Welcomed(std::span<const uint8_t> bytes, Fates& fates, double seconds) {
    Message message;
    if (Decode(bytes, &message) != ERR_NONE) {
        fates.Count("sent a message that is none", seconds);
    } else if (const auto* error = std::get_if<ErrorMessage>(&message)) {
        fates.Count(Refused(error->reason), seconds);
    } else if (std::holds_alternative<WelcomeMessage>(message)) {
        return true;
    } else {
        fates.Count("sent another message before WELCOME", seconds);
    }
    return false;
}

double SecondsSince(int64_t startUs) { return static_cast<double>(NowUs() - startUs) / 1e6; }
