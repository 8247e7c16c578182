// The Windows check of a downloaded installer: its Authenticode signature and who signed it.
#ifdef _WIN32

#include "update/installer_signature.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h: the trust API needs its types.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>
#include <system_error>

#include <QDir>

#ifdef _MSC_VER
#pragma comment(lib, "wintrust")
#pragma comment(lib, "crypt32")
#endif

namespace dzr::update {

namespace {

/// The subject common name of the first signer's certificate; empty when it has none.
QString signerCommonName(HANDLE stateData) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
  CRYPT_PROVIDER_SGNR* signer =
      provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
  if (!certificate || !certificate->pCert) return {};
  auto* commonName = const_cast<char*>(szOID_COMMON_NAME);
  // The length counts the terminating null; 1 means the subject has no common name.
  const DWORD length =
      CertGetNameStringW(certificate->pCert, CERT_NAME_ATTR_TYPE, 0, commonName, nullptr, 0);
  if (length <= 1) return {};
  std::wstring name(length, L'\0');
  CertGetNameStringW(certificate->pCert, CERT_NAME_ATTR_TYPE, 0, commonName, name.data(), length);
  name.resize(length - 1);
  return QString::fromStdWString(name);
}

}  // namespace

QString authenticodeProblem(const QString& installerPath, const QString& publisher) {
  const std::wstring path = QDir::toNativeSeparators(installerPath).toStdWString();
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();

  WINTRUST_DATA trust{};
  trust.cbStruct = sizeof(trust);
  trust.dwUIChoice = WTD_UI_NONE;
  trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  trust.dwUnionChoice = WTD_CHOICE_FILE;
  trust.pFile = &file;
  trust.dwStateAction = WTD_STATEACTION_VERIFY;
  // Trusted roots carry no revocation information of their own.
  trust.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT | WTD_DISABLE_MD2_MD4;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const auto noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);  // nobody to ask
  const LONG status = WinVerifyTrust(noWindow, &action, &trust);
  // The signer's certificate lives in the verification state: read it before closing that.
  const QString signer =
      status == ERROR_SUCCESS ? signerCommonName(trust.hWVTStateData) : QString();
  trust.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(noWindow, &action, &trust);

  if (status != ERROR_SUCCESS) {
    const QString reason = QString::fromLocal8Bit(std::system_category().message(status));
    return QStringLiteral("Authenticode signature not valid (WinVerifyTrust 0x%1): %2")
        .arg(static_cast<quint32>(status), 8, 16, QLatin1Char('0'))
        .arg(reason.trimmed());
  }
  if (signer.isEmpty()) return QStringLiteral("The installer's signer has no common name");
  if (signer != publisher) {
    return QStringLiteral("The installer is signed by \"%1\", not by the publisher \"%2\"")
        .arg(signer, publisher);
  }
  return {};
}

}  // namespace dzr::update

#endif  // _WIN32
