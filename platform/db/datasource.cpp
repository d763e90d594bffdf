/*
 * Joins a dataset to its links: while Enabled, each notification goes to the links in the order
 * added, then to the matching event handler if there is one.
 */
#include "platform/db/datasource.h"

#include <algorithm>

#include "platform/db/query.h"

namespace orvex::db {

DataSource::~DataSource() {
  // Going away: detach without telling anyone.
  if (dataset_) std::erase(dataset_->sources_, this);
}

void DataSource::SetDataSet(Dataset* dataset) {
  // Setting the same dataset again notifies nobody and keeps this source from being listed twice
  // in sources_.
  if (dataset_ == dataset) return;
  if (dataset_) std::erase(dataset_->sources_, this);
  dataset_ = dataset;
  // A non-empty sources_ also sends Dataset::Next through NextGeneral instead of its inline step.
  if (dataset_) dataset_->sources_.push_back(this);
  NotifyStateChange();
  NotifyDataChange(nullptr);
}

void DataSource::AddLink(DataLink* link) {
  // Null and repeated links are ignored, so one RemoveLink is enough.
  if (link && std::find(links_.begin(), links_.end(), link) == links_.end())
    links_.push_back(link);
}

void DataSource::RemoveLink(DataLink* link) { std::erase(links_, link); }

void DataSource::NotifyDataChange(Field* field) {
  if (!Enabled) return;
  // A link may remove itself while notified: walk a copy.
  auto links = links_;
  // A link added during this walk is first told at the next change.
  for (auto* l : links) l->DataChanged(field);
  if (OnDataChange) OnDataChange(*this, field);
}

void DataSource::NotifyStateChange() {
  if (!Enabled) return;
  auto links = links_;
  for (auto* l : links) l->StateChanged();
  if (OnStateChange) OnStateChange(*this);
}

void DataSource::NotifyUpdateData() {
  if (!Enabled) return;
  auto links = links_;
  for (auto* l : links) l->UpdateData();
}

}  // namespace orvex::db
