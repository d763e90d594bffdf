#pragma once
// DataSource: the link point between a dataset and the data-aware controls
// (and any other observer) that show it. The dataset notifies every source
// linked to it; a source passes the notice to its observers and events.
#include <functional>
#include <vector>

namespace orvex::db {

class Dataset;
class Field;

// An observer of one data source (a data-aware control, a grid).
class DataLink {
public:
  virtual ~DataLink() = default;
  // A field's value changed (field set), or the record / position changed
  // (field nullptr).
  virtual void DataChanged(Field* /*field*/) {}
  // The dataset's state changed (open, close, edit, insert, browse).
  virtual void StateChanged() {}
  // Before a post: write any value still held by the control.
  virtual void UpdateData() {}
};

class DataSource {
public:
  DataSource() = default;
  explicit DataSource(Dataset* dataset) { SetDataSet(dataset); }
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  Dataset* DataSet() const { return dataset_; }
  void SetDataSet(Dataset* dataset);

  void AddLink(DataLink* link);
  void RemoveLink(DataLink* link);
  const std::vector<DataLink*>& Links() const { return links_; }

  bool Enabled = true;
  // Data-aware controls put the dataset into edit state when the user types.
  bool AutoEdit = true;

  std::function<void(DataSource&, Field*)> OnDataChange;
  std::function<void(DataSource&)> OnStateChange;

private:
  friend class Dataset;
  void NotifyDataChange(Field* field);
  void NotifyStateChange();
  void NotifyUpdateData();
  void Detach() { dataset_ = nullptr; }
  Dataset* dataset_ = nullptr;
  std::vector<DataLink*> links_;
};

}  // namespace orvex::db
