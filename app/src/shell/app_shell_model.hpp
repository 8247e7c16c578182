#pragma once
// The state of the navigation shell: which of the eleven pages is shown, which have been made
// (a page is made when it is first shown and kept from then on), and what the rail or the bottom
// bar with its "Meer" sheet offers for it. The shell publishes its page switch (switchTabHook)
// for the dashboard and the user menu while it exists, and keeps the user's rights current while
// it is shown (AccessFollower).

#include <memory>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

namespace dzr::app {
class AppGlobals;
}

namespace dzr::shell {

class AccessFollower;

class AppShellModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  /// The index of the page shown (0 to 10).
  Q_PROPERTY(int index READ index NOTIFY navigationChanged)
  /// One bool per page, in table order: the page has been shown, so the shell makes it (and it
  /// loads); it stays made when another page is shown.
  Q_PROPERTY(QList<bool> madePages READ madePages NOTIFY madePagesChanged)
  /// The width the shell has; it decides between rail and bottom bar.
  Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthChanged)
  Q_PROPERTY(bool rail READ rail NOTIFY widthChanged)
  /// The pages as [{ label, icon, selectedIcon }], all eleven in table order.
  Q_PROPERTY(QVariantList pages READ pages CONSTANT)
  /// [{ label, icon, selectedIcon, index }], one per offered page.
  Q_PROPERTY(QVariantList railDestinations READ railDestinations NOTIFY navigationChanged)
  Q_PROPERTY(int railCurrentIndex READ railCurrentIndex NOTIFY navigationChanged)
  /// [{ label, icon, selectedIcon, index, more }]: up to four pages and maybe the fifth.
  Q_PROPERTY(QVariantList barDestinations READ barDestinations NOTIFY navigationChanged)
  Q_PROPERTY(int barCurrentIndex READ barCurrentIndex NOTIFY navigationChanged)
  /// The rows of the "Meer" sheet: [{ label, icon, index, selected }].
  Q_PROPERTY(QVariantList moreRows READ moreRows NOTIFY navigationChanged)

 public:
  explicit AppShellModel(QObject* parent = nullptr);
  ~AppShellModel() override;

  int index() const { return index_; }
  const QList<bool>& madePages() const { return made_; }
  qreal width() const { return width_; }
  void setWidth(qreal width);
  bool rail() const;
  const std::vector<int>& navIndices() const { return navIndices_; }

  QVariantList pages() const;
  QVariantList railDestinations() const;
  int railCurrentIndex() const;
  QVariantList barDestinations() const;
  int barCurrentIndex() const;
  QVariantList moreRows() const;

  /// Shows the page with this index (0 to 10); others are ignored.
  Q_INVOKABLE void switchTab(int index);
  /// A rail destination was chosen (its position).
  Q_INVOKABLE void activateRail(int position);
  /// A bar destination was chosen (its position): one of the first four switches, the fifth
  /// asks for the "Meer" sheet.
  Q_INVOKABLE void activateBar(int position);

 Q_SIGNALS:
  void navigationChanged();
  void madePagesChanged();
  void widthChanged();
  /// The fifth bar destination was chosen: open the "Meer" sheet.
  void moreSheetRequested();
  /// A page was chosen (also the one shown): the pages pushed on top give way to it.
  void pageSwitched();

 private:
  void updateNavIndices();

  app::AppGlobals& globals_;
  int index_ = 0;
  QList<bool> made_;
  qreal width_ = 0;
  std::vector<int> navIndices_;
  std::unique_ptr<AccessFollower> access_;
};

}  // namespace dzr::shell
