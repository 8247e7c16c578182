/*
 * Holds the navigation state and translates between positions in the rail or bar and page indices.
 * Clicks, the published hook and a loss of access all go through switchTab(), which updates index_
 * and made_ and emits the signals. The offered pages in navIndices_ are recomputed from the
 * current access, and the rail, bar and sheet lists are derived from them on each read.
 */
#include "shell/app_shell_model.hpp"

#include "app/app_globals.hpp"
#include "shell/access_follower.hpp"
#include "shell/navigation.hpp"

namespace dzr::shell {

namespace {

QVariantMap describe(int index) {
  const NavItem& item = navItems().at(index);
  return {{QStringLiteral("label"), item.label},
          {QStringLiteral("icon"), item.icon},
          {QStringLiteral("selectedIcon"), item.selectedIcon},
          {QStringLiteral("index"), index}};
}

}  // namespace

AppShellModel::AppShellModel(QObject* parent)
    : QObject(parent),
      globals_(app::AppGlobals::current()),
      made_(kPageCount, false),
      access_(std::make_unique<AccessFollower>(globals_)) {
  // The first page is shown without a switchTab() call, so it is marked as made here.
  made_[index_] = true;
  updateNavIndices();
  connect(&globals_, &app::AppGlobals::currentAccessChanged, this, [this] {
    // The offered pages must be refreshed first, because the choice of the page to show is made
    // from them.
    updateNavIndices();
    // A page the user may no longer use gives way to the dashboard; a page still offered keeps
    // what is pushed on it.
    const int shown = pageAfterAccessChange(navItems(), navIndices_, index_);
    if (shown != index_) switchTab(shown);
  });
  globals_.publishSwitchTabHook(this, [this](int index) { switchTab(index); });
}

AppShellModel::~AppShellModel() {
  // The hook's lambda holds this, so it is withdrawn before the model goes away.
  globals_.withdrawSwitchTabHook(this);
}

void AppShellModel::updateNavIndices() {
  navIndices_ = shell::navIndices(navItems(), globals_.currentAccess());
  Q_EMIT navigationChanged();
}

void AppShellModel::setWidth(qreal width) {
  if (width_ == width) return;
  const bool wasRail = rail();
  width_ = width;
  // Only crossing the threshold is signalled: 850 to 950 emits, 950 to 1200 does not, though
  // width_ is stored in both cases.
  if (wasRail != rail()) Q_EMIT widthChanged();
}

bool AppShellModel::rail() const {
  return usesRail(width_);
}

void AppShellModel::switchTab(int index) {
  if (index < 0 || index >= kPageCount) return;
  // Emitted before the equality check, so choosing the page already shown still clears what is
  // pushed on it.
  Q_EMIT pageSwitched();
  if (index == index_) return;
  index_ = index;
  // The page is marked as made before navigationChanged goes out, so whoever reacts to the new
  // index finds it in madePages. Entries are not set back to false.
  if (!made_[index]) {
    made_[index] = true;
    Q_EMIT madePagesChanged();
  }
  Q_EMIT navigationChanged();
}

void AppShellModel::activateRail(int position) {
  if (position < 0 || position >= static_cast<int>(navIndices_.size())) return;
  switchTab(navIndices_[position]);
}

void AppShellModel::activateBar(int position) {
  // Built from the same inputs as barDestinations(), so a position means the same destination here
  // as in the list QML was given.
  const BottomBar bar = bottomBar(navIndices_, index_);
  if (position < 0 || position >= static_cast<int>(bar.destinations.size())) return;
  const BarDestination& destination = bar.destinations[position];
  if (destination.kind == BarDestination::Kind::more) {
    Q_EMIT moreSheetRequested();
  } else {
    switchTab(destination.index);
  }
}

QVariantList AppShellModel::pages() const {
  QVariantList out;
  for (int i = 0; i < kPageCount; ++i) out.append(describe(i));
  return out;
}

QVariantList AppShellModel::railDestinations() const {
  QVariantList out;
  for (int index : navIndices_) out.append(describe(index));
  return out;
}

int AppShellModel::railCurrentIndex() const {
  return railSelection(navIndices_, index_);
}

QVariantList AppShellModel::barDestinations() const {
  QVariantList out;
  for (const BarDestination& destination : bottomBar(navIndices_, index_).destinations) {
    QVariantMap entry;
    // An index below zero means the shown page is among the bar's own pages, so the entry is
    // labelled "Meer" instead of taking a page's label and icon.
    if (destination.kind == BarDestination::Kind::more && destination.index < 0) {
      entry = {{QStringLiteral("label"), QStringLiteral("Meer")},
               {QStringLiteral("icon"), QStringLiteral("more_horiz")},
               {QStringLiteral("selectedIcon"), QStringLiteral("more_horiz")},
               {QStringLiteral("index"), -1}};
    } else {
      entry = describe(destination.index);
      // The fifth destination stands for the shown page: it is selected, so it shows that
      // page's selected icon.
    }
    // Set on both branches, so QML can recognise the fifth destination even when it looks like a
    // page.
    entry[QStringLiteral("more")] = destination.kind == BarDestination::Kind::more;
    out.append(entry);
  }
  return out;
}

int AppShellModel::barCurrentIndex() const {
  return bottomBar(navIndices_, index_).selected;
}

QVariantList AppShellModel::moreRows() const {
  QVariantList out;
  for (int index : moreSheetIndices(navIndices_)) {
    QVariantMap row = describe(index);
    // A row can be selected when the shown page lies beyond the bar's pages.
    row[QStringLiteral("selected")] = index == index_;
    out.append(row);
  }
  return out;
}

}  // namespace dzr::shell
