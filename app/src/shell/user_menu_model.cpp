/*
 * Connects the user menu to the application-wide AppGlobals. The model keeps no copy of the user's
 * data: its getters read from globals_ each time, and a change there is passed on as userChanged.
 * Switching location takes two steps: switchLocation() fetches the list and emits it, and
 * chooseLocation() later receives the picked id and stores it as the selection.
 */
#include "shell/user_menu_model.hpp"

#include <QCoreApplication>
#include <QRegularExpression>

#include "app/app_globals.hpp"
#include "auth/zitadel_auth_service.hpp"
#include "dzr/client/client.hpp"
#include "shell/navigation.hpp"

namespace dzr::shell {

QString initials(const QString& name) {
  static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
  const QStringList parts = name.trimmed().split(whiteSpace, Qt::SkipEmptyParts);
  if (parts.isEmpty()) return QStringLiteral("?");
  if (parts.size() == 1) return parts.front().left(1).toUpper();
  // Only the outer words count: "jan van der berg" splits into four parts and gives "JB".
  return (parts.front().left(1) + parts.back().left(1)).toUpper();
}

UserMenuModel::UserMenuModel(QObject* parent)
    : QObject(parent), globals_(app::AppGlobals::current()) {
  // One signal is forwarded for every property, so QML reads all of them again whenever the
  // current user changes.
  connect(&globals_, &app::AppGlobals::currentUserChanged, this, &UserMenuModel::userChanged);
}

bool UserMenuModel::hasUser() const { return globals_.hasCurrentUser(); }

QString UserMenuModel::userInitials() const {
  // Without a user the text "?" goes through initials() as a single word and comes back unchanged.
  return initials(hasUser() ? name() : QStringLiteral("?"));
}

QString UserMenuModel::tooltip() const { return hasUser() ? name() : QStringLiteral("Account"); }

QString UserMenuModel::name() const { return globals_.currentUserName(); }

QString UserMenuModel::email() const { return globals_.currentUserEmail(); }

void UserMenuModel::switchLocation() {
  // Bound to this model: when the button is gone before the answer, no dialog opens.
  client::whenDone(
      globals_.client().location.list(), this,
      [this](std::vector<Location> locations) {
        const auto selected = globals_.selectedLocationId();
        QVariantList options;
        for (const Location& location : locations) {
          // A location without an id is left out, since chooseLocation() could not refer to it.
          if (!location.id) continue;
          options.append(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(*location.id)},
                                     {QStringLiteral("name"), QString::fromStdString(location.name)},
                                     {QStringLiteral("checked"), location.id == selected}});
        }
        Q_EMIT locationsOffered(options);
      },
      [](std::exception_ptr) {});
}

void UserMenuModel::chooseLocation(qint64 id) { globals_.setSelectedLocationId(id); }

// This is a page number from the navItems() table, so it works although that page is not listed in
// the navigation.
void UserMenuModel::openSettings() { globals_.switchTab(kInstellingenIndex); }

void UserMenuModel::logout() {
  // The service outlives this menu: the login card it brings back removes the shell, and with
  // it this button.
  auto* service = new auth::ZitadelAuthService(auth::SignInSettings::fromBuild(),
                                               QCoreApplication::instance());
  // The service is its own callback context and deletes itself on success and on failure alike, so
  // neither outcome depends on this model still existing.
  client::whenDone(
      service->logout(), service, [service] { service->deleteLater(); },
      [service](std::exception_ptr) { service->deleteLater(); });
}

}  // namespace dzr::shell
