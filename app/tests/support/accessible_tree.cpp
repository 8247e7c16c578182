/*
 * Flattens a window's accessibility tree into a vector, parents before their children, and
 * searches that copy. The fixture builds a QML window, waits until it is active and only then
 * switches accessibility on; a test then reads the tree and drives the window by accessible
 * actions or key clicks. A list is a snapshot: names and states are copied, so read the tree again
 * after the interface changes. The object pointers are not owned, so describe nodes only while the
 * window lives.
 */
#include "accessible_tree.hpp"

#include <set>

#include <QQuickWindow>
#include <QTest>

namespace dzr::app::test {

namespace {

// An invisible or invalid node ends the descent, so its whole subtree is left out too. The root
// has depth 0 and the limit bounds the recursion at 201 levels.
void collectNodes(QAccessibleInterface* iface, std::vector<Node>& nodes, int depth) {
  if (!iface || !iface->isValid() || depth > 200 || iface->state().invisible) return;
  nodes.push_back({iface->role(), iface->text(QAccessible::Name), iface->state(), iface->object()});
  for (int i = 0; i < iface->childCount(); ++i) collectNodes(iface->child(i), nodes, depth + 1);
}

}  // namespace

bool isControl(QAccessible::Role role) {
  static const std::set<QAccessible::Role> controls{
      QAccessible::Button,         QAccessible::CheckBox,       QAccessible::RadioButton,
      QAccessible::PageTab,        QAccessible::MenuItem,       QAccessible::ListItem,
      QAccessible::ComboBox,       QAccessible::EditableText,   QAccessible::Slider,
      QAccessible::SpinBox,        QAccessible::Dial,           QAccessible::ButtonMenu,
      QAccessible::ButtonDropDown, QAccessible::ButtonDropGrid, QAccessible::Link,
      QAccessible::TreeItem};
  return controls.count(role) > 0;
}

std::vector<Node> readTree(QObject* window) {
  std::vector<Node> nodes;
  collectNodes(QAccessible::queryAccessibleInterface(window), nodes, 0);
  return nodes;
}

std::string describe(const Node& node) {
  std::string text = std::to_string(int(node.role));
  if (node.object) {
    // The object may be null, and then the role number stands alone. A button (role 43) of type
    // SaveButton with object name save reads "43 SaveButton save".
    text += std::string(" ") + node.object->metaObject()->className();
    if (!node.object->objectName().isEmpty()) text += " " + node.object->objectName().toStdString();
  }
  return text;
}

std::vector<std::string> namelessControls(const std::vector<Node>& nodes) {
  std::vector<std::string> nameless;
  for (const Node& node : nodes) {
    // Trimmed first, so a name made only of spaces counts as missing.
    if (isControl(node.role) && node.name.trimmed().isEmpty()) nameless.push_back(describe(node));
  }
  return nameless;
}

// The match is exact and case-sensitive. The result points into nodes, so keep that vector alive
// and unchanged while using it; a temporary list would leave the pointer dangling.
const Node* find(const std::vector<Node>& nodes, const QString& name,
                 std::optional<QAccessible::Role> role) {
  for (const Node& node : nodes) {
    if (node.name == name && (!role || node.role == *role)) return &node;
  }
  return nullptr;
}

void WindowTest::TearDown() {
  // The switch is global to the process, so it is turned off here to keep it from reaching the
  // next test.
  QAccessible::setActive(false);
  QmlTest::TearDown();
}

// The content lands just before the closing brace of the Window, so it can hold both child items
// and further window properties.
std::unique_ptr<QObject> WindowTest::window(const QByteArray& content, int width, int height) {
  auto root = create(QByteArray(R"(
      import QtQuick
      import QtQuick.Window
      import Dazururare
      Window {
        width: )") + QByteArray::number(width) +
                     "\n        height: " + QByteArray::number(height) +
                     R"(
        visible: true
        )" + content +
                     "\n}");
  if (auto* quickWindow = qobject_cast<QQuickWindow*>(root.get())) {
    quickWindow->requestActivate();
    // Keyboard focus depends on an active window. A timeout marks the test as failed, but the
    // window is still returned.
    EXPECT_TRUE(QTest::qWaitForWindowActive(quickWindow));
  }
  // A screen reader that connects now: the controls fill in their accessible parts.
  QAccessible::setActive(true);
  return root;
}

QQuickItem* WindowTest::item(const std::unique_ptr<QObject>& root, const QString& name) {
  auto* found = root->findChild<QQuickItem*>(name);
  EXPECT_TRUE(found) << name.toStdString();
  return found;
}

QObject* WindowTest::object(const std::unique_ptr<QObject>& root, const QString& name) {
  auto* found = root->findChild<QObject*>(name);
  EXPECT_TRUE(found) << name.toStdString();
  return found;
}

QQuickItem* WindowTest::focused(const std::unique_ptr<QObject>& root) {
  return qobject_cast<QQuickWindow*>(root.get())->activeFocusItem();
}

void WindowTest::doAction(QObject* target, const QString& action) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(target);
  // The assertion leaves this function, so the calls below never see a null interface; the test
  // itself goes on after it.
  ASSERT_TRUE(iface && iface->actionInterface());
  EXPECT_TRUE(iface->actionInterface()->actionNames().contains(action));
  iface->actionInterface()->doAction(action);
}

void WindowTest::key(const std::unique_ptr<QObject>& root, Qt::Key key) {
  QTest::keyClick(qobject_cast<QWindow*>(root.get()), key);
}

void WindowTest::type(const std::unique_ptr<QObject>& root, const QString& text) {
  // keyClick takes a char, so the text must keep to Latin-1: toLatin1 gives 0 for other
  // characters.
  for (const QChar c : text) QTest::keyClick(qobject_cast<QWindow*>(root.get()), c.toLatin1());
}

}  // namespace dzr::app::test
