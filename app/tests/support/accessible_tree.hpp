#pragma once
// What a screen reader finds, read in process: the accessibility tree of a window as a flat
// list, and a window fixture whose tests press, tab and type like a user.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QByteArray>
#include <QQuickItem>
#include <QString>

#include "qml_test.hpp"

namespace dzr::app::test {

struct Node {
  QAccessible::Role role;
  QString name;
  QAccessible::State state;
  QObject* object;
};

/// Roles a user acts on: each needs a name.
bool isControl(QAccessible::Role role);
/// What a screen reader can reach of the window now: the visible part of its tree.
std::vector<Node> readTree(QObject* window);
/// The node's role, type and object name, for a failure message.
std::string describe(const Node& node);
/// Every control without a name, described; empty when all are named.
std::vector<std::string> namelessControls(const std::vector<Node>& nodes);
/// The first node of that name (and role, when given).
const Node* find(const std::vector<Node>& nodes, const QString& name,
                 std::optional<QAccessible::Role> role = std::nullopt);

class WindowTest : public QmlTest {
 protected:
  void TearDown() override;

  /// The QML in a visible, active window of the given size, the accessibility tree on.
  std::unique_ptr<QObject> window(const QByteArray& content, int width = 800, int height = 700);

  static QQuickItem* item(const std::unique_ptr<QObject>& root, const QString& name);
  static QObject* object(const std::unique_ptr<QObject>& root, const QString& name);
  static QQuickItem* focused(const std::unique_ptr<QObject>& root);
  /// Runs the accessible action, failing when the target does not offer it.
  static void doAction(QObject* target, const QString& action);
  static void key(const std::unique_ptr<QObject>& root, Qt::Key key);
  /// Types the text, key by key, into the item that has the focus.
  static void type(const std::unique_ptr<QObject>& root, const QString& text);
};

}  // namespace dzr::app::test
