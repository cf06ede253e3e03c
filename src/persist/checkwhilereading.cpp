/*
 * Checks each page where it was read and adds its counters, and its findings when kept, to the
 * totals in page order.
 */
#include "persist/checkwhilereading.h"

#include "model/page.h"

std::unique_ptr<CPageWork::Result> CCheckWhileReading::Read(CPage& page,
                                                            const DocumentAttributes&) {
    auto checked = std::make_unique<CheckedPage>();
    page.Check(checked->check.counters, listing ? &checked->check : nullptr);
    return checked;
}

bool CCheckWhileReading::Join(CPage&, std::unique_ptr<Result> result) {
    auto* checked = static_cast<CheckedPage*>(result.get());
    // An empty result makes Join fail.
    if (checked == nullptr) {
        return false;
    }
    counters += checked->check.counters;
    findings.push_back(std::move(checked->check.findings));
    return true;
}
