/*
 * Builds and searches the tree of a report: the report owns its bands and groups, and each band
 * owns its items. Everything is held by pointer, so references handed out while building stay
 * valid as more is added. Groups only point at bands kept in the report's own list. The order of
 * items is their painting order, and the page measures derive from the paper sides, orientation
 * and margins.
 */
#include "platform/report/report.h"

#include <algorithm>
#include <cmath>

namespace orvex::report {

void Band::Remove(const Item* item) {
  std::erase_if(items_, [&](const std::unique_ptr<Item>& p) { return p.get() == item; });
}

void Band::BringToFront(const Item* item) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.get() == item; });
  // Moves one item to the end and keeps the others in order: with A B C D, bringing B to the front
  // gives A C D B. An item not in the band changes nothing.
  if (it != items_.end()) std::rotate(it, it + 1, items_.end());
}

void Band::SendToBack(const Item* item) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.get() == item; });
  // The mirror case: with A B C D, sending C to the back gives C A B D.
  if (it != items_.end()) std::rotate(items_.begin(), it, it + 1);
}

Item* Band::Find(const std::string& itemName) const {
  for (auto& p : items_)
    if (p->name == itemName) return p.get();
  return nullptr;
}

double Band::RightmostEdge() const {
  double r = 0;
  for (auto& p : items_) r = std::max(r, p->Right());
  return r;
}

Band& Report::AddBand(BandKind kind, std::string bandName, double height) {
  bands_.push_back(std::make_unique<Band>(kind, std::move(bandName), height));
  return *bands_.back();
}

Group& Report::AddGroup(std::string field, std::string headerName, double headerHeight,
                        std::string footerName, double footerHeight) {
  auto g = std::make_unique<Group>();
  g->field = std::move(field);
  // The band joins the report's list like any other, so the searches by kind and by name find it
  // too.
  if (headerHeight > 0) g->header = &AddBand(BandKind::GroupHeader, std::move(headerName), headerHeight);
  if (footerHeight > 0) g->footer = &AddBand(BandKind::GroupFooter, std::move(footerName), footerHeight);
  groups_.push_back(std::move(g));
  return *groups_.back();
}

Band* Report::FindBand(BandKind kind) const {
  for (auto& b : bands_)
    if (b->kind == kind) return b.get();
  return nullptr;
}

Band* Report::FindBandNamed(const std::string& bandName) const {
  for (auto& b : bands_)
    if (b->name == bandName) return b.get();
  return nullptr;
}

namespace {
// Searches depth first: a sub-report's own bands are gone through before the items that follow it,
// so with duplicate names the first in that order is returned.
Item* FindIn(const Band& band, const std::string& itemName) {
  for (auto& p : band.Items()) {
    if (p->name == itemName) return p.get();
    if (p->kind() == Item::Kind::SubReport) {
      auto& s = static_cast<const SubReport&>(*p);
      for (const Band* b : {s.title.get(), s.detail.get(), s.summary.get()})
        if (b)
          if (Item* i = FindIn(*b, itemName)) return i;
    }
  }
  return nullptr;
}
}  // namespace

Item* Report::FindItem(const std::string& itemName) const {
  for (auto& b : bands_)
    if (Item* i = FindIn(*b, itemName)) return i;
  return nullptr;
}

double Report::PageWidth() const {
  // Orientation alone decides which side is the width, so the two sides may be given in either
  // order: 210 by 297 and 297 by 210 both give 210 mm in portrait.
  double w = orientation == Orientation::Portrait ? std::min(pageWidthMm, pageHeightMm)
                                                  : std::max(pageWidthMm, pageHeightMm);
  return w * kUnitsPerMm;
}

double Report::PageHeight() const {
  double h = orientation == Orientation::Portrait ? std::max(pageWidthMm, pageHeightMm)
                                                  : std::min(pageWidthMm, pageHeightMm);
  return h * kUnitsPerMm;
}

// Whole units, as the designer counts them: 718 on A4 portrait, 1046 landscape.
double Report::BandWidth() const {
  // On A4 portrait, 190 mm between the margins is 718.11 units, cut to 718; landscape has 277 mm,
  // or 1046.93, cut to 1046.
  return std::floor(PageWidth() - (marginLeftMm + marginRightMm) * kUnitsPerMm);
}

}  // namespace orvex::report
