#pragma once
// Whether a downloaded installer may run: its code signature must be valid and name the
// publisher configured at build time. On Windows that is the installer's Authenticode signature;
// elsewhere a detached CMS signature that lies next to it, checked against a configured trust
// anchor.

#include <QByteArray>
#include <QString>

namespace dzr::update {

/// Empty when the installer's Authenticode signature is valid (WinVerifyTrust, whole chain,
/// revocation checked against the chain) and its signer's subject common name equals publisher;
/// otherwise a technical reason (English, for the log). Windows only.
QString authenticodeProblem(const QString& installerPath, const QString& publisher);

/// Empty when detachedSignature (DER or PEM CMS) signs the installer's bytes, its signer chains
/// up to a certificate of trustAnchorsPem, the signer certificate may sign code (extended key
/// usage codeSigning) and its subject common name equals publisher; otherwise a technical reason
/// (English, for the log). The installer is read from disk in pieces, never whole.
QString detachedSignatureProblem(const QString& installerPath, const QByteArray& detachedSignature,
                                 const QByteArray& trustAnchorsPem, const QString& publisher);

}  // namespace dzr::update
