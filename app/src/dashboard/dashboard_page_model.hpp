#pragma once
// The dashboard of a location: today's key figures, the open action points gathered from the
// other day screens, and the user's quick links. It changes nothing on the server.
//
// Bookings, boxes and found items may be refused to this user without failing the page; any
// other failure of those reads shows a line of its own instead of passing for "nothing open".
// The action points are rebuilt every minute from the loaded data, so a key line turns up on
// its minute without asking the server again.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>

#include "common/minute_clock.hpp"
#include "common/record_list_model.hpp"
#include "dashboard/dashboard_rules.hpp"
#include "location/location_bound_model.hpp"

namespace dzr::dashboard {

class DashboardPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// False while the bookings could not be asked: the figures are unknown, not zero.
  Q_PROPERTY(bool figuresKnown READ figuresKnown NOTIFY figuresChanged)
  Q_PROPERTY(qint64 bookingCount READ bookingCount NOTIFY figuresChanged)
  Q_PROPERTY(qint64 guestCount READ guestCount NOTIFY figuresChanged)
  Q_PROPERTY(qint64 lunchCount READ lunchCount NOTIFY figuresChanged)
  Q_PROPERTY(qint64 dinnerCount READ dinnerCount NOTIFY figuresChanged)
  /// The location offers dinner (or does not say): the fourth figure is shown.
  Q_PROPERTY(bool showsDinner READ showsDinner NOTIFY figuresChanged)
  /// Rows: text, ok, page (the shell page a tap switches to, -1 for none).
  Q_PROPERTY(dzr::app::RecordListModelBase* actionPoints READ actionPointList CONSTANT)
  /// [{ label, links: [{ label, url }] }] in display order; label is empty for the links without
  /// a group.
  Q_PROPERTY(QVariantList quickLinkGroups READ quickLinkGroupsValue NOTIFY quickLinksChanged)
  /// The newest import at the location of the last week ("Import van 07:42 door …"); empty
  /// without one.
  Q_PROPERTY(QString latestImportText READ latestImportText NOTIFY figuresChanged)

 public:
  explicit DashboardPageModel(QObject* parent = nullptr);

  bool figuresKnown() const { return figures_.has_value(); }
  qint64 bookingCount() const { return figures_ ? figures_->bookings : 0; }
  qint64 guestCount() const { return figures_ ? figures_->guests : 0; }
  qint64 lunchCount() const { return figures_ ? figures_->lunch : 0; }
  qint64 dinnerCount() const { return figures_ ? figures_->dinner : 0; }
  bool showsDinner() const { return figures_ ? figures_->showsDinner : true; }
  const std::optional<KeyFigures>& keyFigures() const { return figures_; }

  app::RecordListModelBase* actionPointList() { return &actionPoints_; }
  const std::vector<ActionPoint>& actionPoints() const { return actionPoints_.records(); }
  const std::vector<QuickLink>& quickLinks() const { return quickLinks_; }
  QVariantList quickLinkGroupsValue() const;
  QString latestImportText() const { return latestImportText_; }

  /// Opens a quick link's address in the browser or the mail program; anything else opens
  /// nothing. False when nothing was opened.
  Q_INVOKABLE bool openQuickLink(const QString& url) const;

  /// The wall clock the action points are built on (tests move it).
  app::MinuteClock& clock() { return clock_; }

 Q_SIGNALS:
  void figuresChanged();
  void quickLinksChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  /// Works the figures and action points out again from what is loaded and the clock.
  void rebuild();

  app::MinuteClock clock_;
  ActionInputs inputs_;
  std::vector<QuickLink> quickLinks_;
  std::optional<KeyFigures> figures_;
  std::optional<ImportRun> latestRun_;
  QString latestImportText_;
  app::RecordListModel<ActionPoint> actionPoints_;
};

}  // namespace dzr::dashboard
