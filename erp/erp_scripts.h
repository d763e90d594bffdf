#pragma once
// The schema and sample scripts, compiled in from erp/schema and erp/sample.
#include <string>
#include <vector>

namespace orvex::erp {

struct Script {
  std::string name;
  std::string text;
};

const std::vector<Script>& SchemaScripts();
const std::vector<Script>& SampleScripts();

}  // namespace orvex::erp
