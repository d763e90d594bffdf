/*
 * Holds one process-wide callback that supplies the role password; the setter and the reader share
 * a mutex, and reading before a callback is set raises a database error.
 */
#include "integrations/checkout/senha_role.h"

#include <mutex>

#include "platform/db/driver.h"

namespace orvex::integrations {

namespace {
std::mutex mutex;
std::function<std::string()>& Fonte() {
  static std::function<std::string()> fonte;
  return fonte;
}
}  // namespace

void DefineFonteSenhaRole(std::function<std::string()> fonte) {
  std::lock_guard lock(mutex);
  Fonte() = std::move(fonte);
}

std::string SenhaRoleOrvexUser() {
  std::function<std::string()> fonte;
  {
    std::lock_guard lock(mutex);
    // Copied under the lock and called outside it, so a slow callback does not hold up others, and
    // one that calls DefineFonteSenhaRole does not deadlock.
    fonte = Fonte();
  }
  if (!fonte) throw db::EDatabaseError("Não foi possível conectar ao banco de dados.");
  return fonte();
}

}  // namespace orvex::integrations
