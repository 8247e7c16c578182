#pragma once
// What the two quick-link lists share (a role's links on the location settings page, the user's
// own on Instellingen): the links in the server's order, shown in groups; a move within a group,
// shown at once and sent as the group's new order, loading the links again when the server
// refuses it; delete at once. The lists differ in how they load and what the dialog offers.

#include <cstdint>
#include <optional>
#include <string>

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "dzr/client/client.hpp"
#include "settings/quick_links/quick_link_draft.hpp"

namespace dzr::settings {

class QuickLinkListModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The base of the quick-link lists")
  /// [{ label (empty for the links without a group), heading, links: [{ linkId, label, url }] }]
  Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
  Q_PROPERTY(int linkCount READ linkCount NOTIFY groupsChanged)

 public:
  const app::RecordListModel<QuickLink>& links() const { return links_; }
  QVariantList groups() const;
  int linkCount() const { return links_.count(); }

  /// A drop within the group of that label (empty: the links without a group) from one place to
  /// another, counted after the link was taken out.
  Q_INVOKABLE void moveLink(const QString& group, int from, int to);
  Q_INVOKABLE void deleteLink(qint64 linkId);
  /// The dialog's confirm button.
  Q_INVOKABLE virtual void saveLink(dzr::settings::QuickLinkDraft* draft) = 0;

 Q_SIGNALS:
  void groupsChanged();

 protected:
  QuickLinkListModel(QString subject, QObject* parent);

  /// The links again, without the spinner (after a change the list cannot patch, or a refusal).
  virtual void reloadLinks() = 0;

  static client::Client& client();

  app::RecordListModel<QuickLink> links_;
};

}  // namespace dzr::settings
