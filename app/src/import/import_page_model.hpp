#pragma once
// The import page: the venue's spreadsheet exports sent to the server for one location, and the
// demo-data and cleanup actions. The page keeps its own location among the active ones (it
// does not follow or set the shared selection, and has no live refresh). Each import card is
// an ImportCard of its own, so that a running import disables only its own button.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include "common/page_view_model.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::imports {

/// One import card: its file, its call, what came of its last import.
class ImportCard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The import page makes its cards")
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  /// The summary line of the last successful import; empty without one.
  Q_PROPERTY(QString summary READ summary NOTIFY changed)
  /// Its error lines, each "• " + the line.
  Q_PROPERTY(QStringList errorLines READ errorLines NOTIFY changed)
  /// "Import mislukt: …" after a failed import; empty otherwise.
  Q_PROPERTY(QString failure READ failure NOTIFY changed)

 public:
  /// The call that imports bytes at a location.
  using Import = std::function<QFuture<ImportResult>(std::int64_t locationId, ByteData bytes)>;
  /// The page's location when the import starts.
  using LocationOf = std::function<std::optional<std::int64_t>()>;

  ImportCard(Import import, LocationOf locationOf, QObject* parent);

  bool busy() const { return busy_; }
  QString summary() const;
  QStringList errorLines() const;
  QString failure() const { return failure_; }
  const std::optional<ImportResult>& result() const { return result_; }

  /// Imports the workbook the file dialog gave. An empty URL (the dialog was cancelled)
  /// changes nothing; so does a call while the card is busy or the page has no location.
  Q_INVOKABLE void importFile(const QUrl& file);

 Q_SIGNALS:
  void changed();

 private:
  void finish(std::optional<ImportResult> result, QString failure);

  Import import_;
  LocationOf locationOf_;
  bool busy_ = false;
  std::optional<ImportResult> result_;
  QString failure_;
};

class ImportPageModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  /// The active locations as [{ id, name }], in the server's order.
  Q_PROPERTY(QVariantList locations READ locationsValue NOTIFY locationChanged)
  /// The id of the page's location; null without one.
  Q_PROPERTY(QVariant locationId READ locationIdValue NOTIFY locationChanged)
  Q_PROPERTY(bool showLocationChips READ showLocationChips NOTIFY locationChanged)
  Q_PROPERTY(dzr::imports::ImportCard* draaiboek READ draaiboek CONSTANT)
  Q_PROPERTY(dzr::imports::ImportCard* keukenlijst READ keukenlijst CONSTANT)
  Q_PROPERTY(dzr::imports::ImportCard* hulpmiddelenlijst READ hulpmiddelenlijst CONSTANT)
  Q_PROPERTY(bool demoBusy READ demoBusy NOTIFY demoChanged)
  Q_PROPERTY(QString demoMessage READ demoMessage NOTIFY demoChanged)
  Q_PROPERTY(bool cleanupBusy READ cleanupBusy NOTIFY cleanupChanged)
  Q_PROPERTY(QString cleanupMessage READ cleanupMessage NOTIFY cleanupChanged)

 public:
  explicit ImportPageModel(QObject* parent = nullptr);

  /// Loads the locations (visibly); the first becomes the page's location.
  Q_INVOKABLE void reload() override;
  /// The page's location chip: the actions work on this location from now on.
  Q_INVOKABLE void chooseLocation(qint64 id);

  Q_INVOKABLE void seedDemoData();
  /// After the confirmation dialog's "Verwijderen".
  Q_INVOKABLE void removeDemoData();
  Q_INVOKABLE void cleanup();

  const std::vector<Location>& locations() const { return locations_; }
  std::optional<std::int64_t> locationId() const;
  QVariantList locationsValue() const;
  QVariant locationIdValue() const;
  bool showLocationChips() const { return locations_.size() >= 2; }

  ImportCard* draaiboek() { return &draaiboek_; }
  ImportCard* keukenlijst() { return &keukenlijst_; }
  ImportCard* hulpmiddelenlijst() { return &hulpmiddelenlijst_; }
  bool demoBusy() const { return demoBusy_; }
  QString demoMessage() const { return demoMessage_; }
  bool cleanupBusy() const { return cleanupBusy_; }
  QString cleanupMessage() const { return cleanupMessage_; }

 Q_SIGNALS:
  void locationChanged();
  void demoChanged();
  void cleanupChanged();

 protected:
  bool hasNoLocations() const override { return stored_ && locations_.empty(); }

 private:
  client::Client& client() const;
  /// Runs one of the page's actions with its busy flag and message.
  template <class T>
  void runAction(bool& busy, QString& message, void (ImportPageModel::*changed)(), QFuture<T> call,
                 std::function<QString(const T&)> success, const QString& failurePrefix);

  std::vector<Location> locations_;
  std::optional<Location> location_;
  bool stored_ = false;
  ImportCard draaiboek_;
  ImportCard keukenlijst_;
  ImportCard hulpmiddelenlijst_;
  bool demoBusy_ = false;
  QString demoMessage_;
  bool cleanupBusy_ = false;
  QString cleanupMessage_;
};

}  // namespace dzr::imports
