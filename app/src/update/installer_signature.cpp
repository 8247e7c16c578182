/*
 * Checks an installer file against a detached CMS signature using OpenSSL.
 * detachedSignatureProblem() loads the trust anchors, parses the signature, verifies it over the
 * file's bytes, and then examines the signer's certificate. The first step that fails ends the
 * check with a reason, and an empty string means that every step passed. OpenSSL objects are held
 * in unique_ptr aliases, so each early return releases them. OpenSSL's error queue is shared by
 * all calls on a thread, so it is cleared wherever an expected failure could leave entries behind.
 */
#include "update/installer_signature.hpp"

#include <memory>

// pem.h first: cms.h declares the PEM reader of CMS only after it.
#include <openssl/pem.h>
// clang-format off
#include <openssl/bio.h>
#include <openssl/cms.h>
// clang-format on
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QFile>

namespace dzr::update {
namespace {

// Turns an OpenSSL free function into a stateless deleter type, so each alias below frees with the
// function that matches its type.
template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;

// Frees the list but not the certificates in it, because CMS_get0_signers() hands out pointers
// that still belong to the CMS structure. Calling sk_X509_pop_free() here would release them
// twice.
void freeCertificates(STACK_OF(X509) * certificates) {
  sk_X509_free(certificates);
}
using Signers = std::unique_ptr<STACK_OF(X509), Deleter<freeCertificates>>;

QString withOpenSslReason(const QString& what) {
  // Takes the oldest queued error, usually the one nearest the cause, and drops the rest so that
  // they do not show up in a later message.
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return what;
  char reason[256];
  ERR_error_string_n(code, reason, sizeof reason);
  return what + QStringLiteral(": ") + QString::fromLatin1(reason);
}

Bio memoryBio(const QByteArray& bytes) {
  return Bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

Cms readSignature(const QByteArray& signature) {
  Bio der = memoryBio(signature);
  Cms cms(d2i_CMS_bio(der.get(), nullptr));
  if (cms) return cms;
  // Failing to parse as DER is normal for PEM input, so its error is dropped. The PEM attempt
  // needs a new BIO because the first one has already been partly consumed.
  ERR_clear_error();
  Bio pem = memoryBio(signature);
  return Cms(PEM_read_bio_CMS(pem.get(), nullptr, nullptr, nullptr));
}

/// The trust anchors; none when the text holds no certificate.
Store readTrustAnchors(const QByteArray& pem) {
  Store store(X509_STORE_new());
  Bio bio = memoryBio(pem);
  int count = 0;
  while (Certificate certificate{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) {
    // The store takes its own reference, so the local certificate can be released at the end of
    // each round. One certificate that cannot be added rejects the whole set.
    if (X509_STORE_add_cert(store.get(), certificate.get()) != 1) return nullptr;
    ++count;
  }
  ERR_clear_error();  // the end of the text reads as an error
  if (count == 0) return nullptr;
  // The signer is a code-signing certificate, not an e-mail one: its extended key usage is
  // checked below, so the chain check itself asks for no particular purpose.
  X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
  return store;
}

QString commonName(X509* certificate) {
  X509_NAME* subject = X509_get_subject_name(certificate);
  const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (index < 0) return {};
  ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, value);
  // A negative length means that the conversion failed and allocated nothing; otherwise the buffer
  // must be released with OPENSSL_free() after the copy.
  if (length < 0) return {};
  QString name = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
  OPENSSL_free(utf8);
  return name;
}

}  // namespace

QString detachedSignatureProblem(const QString& installerPath, const QByteArray& detachedSignature,
                                 const QByteArray& trustAnchorsPem, const QString& publisher) {
  // Errors left by earlier OpenSSL use on this thread would otherwise be reported as the reason
  // here.
  ERR_clear_error();
  const Store anchors = readTrustAnchors(trustAnchorsPem);
  if (!anchors) return QStringLiteral("no trust anchor is configured for installer signatures");
  const Cms cms = readSignature(detachedSignature);
  if (!cms) return withOpenSslReason(QStringLiteral("the signature is not a CMS signature"));

  const QByteArray path = QFile::encodeName(installerPath);
  Bio content(BIO_new_file(path.constData(), "rb"));
  if (!content) return withOpenSslReason(QStringLiteral("cannot read the installer"));
  // No extra certificates are passed, so the signer's certificate has to come from within the
  // signature itself. CMS_BINARY keeps OpenSSL from translating line endings, which would change
  // the bytes of an executable and break the digest.
  if (CMS_verify(cms.get(), nullptr, anchors.get(), content.get(), nullptr,
                 CMS_DETACHED | CMS_BINARY) != 1)
    return withOpenSslReason(QStringLiteral("the signature does not verify"));

  // Asked for only after CMS_verify() has succeeded, since that call is what matches signers to
  // certificates. The pointers are borrowed from cms, which must outlive signers.
  const Signers signers(CMS_get0_signers(cms.get()));
  if (!signers || sk_X509_num(signers.get()) != 1)
    return QStringLiteral("the signature must have exactly one signer");
  X509* signer = sk_X509_value(signers.get(), 0);
  // The flag has to be tested as well: for a certificate without the extension,
  // X509_get_extended_key_usage() returns all bits set, which would pass the code-signing test.
  if ((X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) == 0 ||
      (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN) == 0)
    return QStringLiteral("the signer's certificate is not for code signing");
  const QString name = commonName(signer);
  // The comparison is exact, including case and spaces.
  if (name != publisher)
    return QStringLiteral("the signer is \"%1\", not the publisher \"%2\"").arg(name, publisher);
  return {};
}

}  // namespace dzr::update
