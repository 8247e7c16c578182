#pragma once
// The client's coarse rights check: does the signed-in user hold a permission key at any
// location? The server checks every call per location; the client only decides what to offer.
//
// Keys: "receptie", "zaalzet", "lunchdiner", "dozenagenda", "voorwerpen", "dagverslag",
// "instellingen", "planning", "import", "controle".

#include <cstdint>
#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "dzr/protocol/models.hpp"

class QJSEngine;
class QQmlEngine;

namespace dzr::auth {

/// False without access; true for a superadmin, or when the key is among the cross-location
/// permissions or in any location's permissions.
bool hasPermissionAnywhere(const std::optional<MyAccess>& access, std::string_view key);
/// False without access; true for a superadmin, or when the key is among the cross-location
/// permissions (held at every location, also those made later).
bool hasPermissionEverywhere(const std::optional<MyAccess>& access, std::string_view key);
/// False without access; true for a superadmin, or when the key is among the cross-location
/// permissions or that location's permissions.
bool hasPermissionAt(const std::optional<MyAccess>& access, std::int64_t locationId,
                     std::string_view key);
/// False without access; true for a superadmin, or when any cross-location or location
/// permission list is not empty.
bool hasAnyPermissionAnywhere(const std::optional<MyAccess>& access);

/// The same questions about the process's current access.
bool hasPermissionAnywhere(std::string_view key);
bool hasPermissionEverywhere(std::string_view key);
bool hasPermissionAt(std::int64_t locationId, std::string_view key);
bool hasAnyPermissionAnywhere();

/// The checks for QML, answered from the current access; `changed` follows it.
class Permissions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool anyPermissionAnywhere READ anyPermissionAnywhere NOTIFY changed)

 public:
  explicit Permissions(QObject* parent = nullptr);
  static Permissions* create(QQmlEngine*, QJSEngine*);

  Q_INVOKABLE bool hasPermissionAnywhere(const QString& key) const;
  bool anyPermissionAnywhere() const;

 Q_SIGNALS:
  void changed();
};

}  // namespace dzr::auth
