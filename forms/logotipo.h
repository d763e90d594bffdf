#pragma once
// The company logo of a report's header image, read once per report.
#include <functional>
#include <optional>
#include <string>

#include "platform/report/report.h"

namespace orvex {

using FonteLogotipo = std::function<std::optional<std::string>()>;

// When the image is enabled and its tag is 0: tag 1 and the picture from
// `fonte` (empty: RetornaLogotipoEmpresa). A missing or broken logo, or a
// failing read, leaves the image as it was.
void CarregaLogotipoEmpresa(report::Image& imagem, const FonteLogotipo& fonte = {});

}  // namespace orvex
