/*
 * Makes a P-256 certificate authority and a server certificate for localhost signed by it, and
 * returns both with the server's key as PEM text. The CA comes first because the server
 * certificate takes its issuer name, key identifier and signature from it. Within a certificate,
 * the names and extensions must be in place before X509_sign(), since the signature covers them.
 * The CA's private key is not returned and is freed at the end, so nothing more can be signed with
 * it.
 */
#include "tlscert.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace {

// The free function is part of the type, so the smart pointers carry no deleter state.
template <auto Free> struct Deleter
{
    template <typename T> void operator()(T* p) const { Free(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;

// Takes the oldest entry from OpenSSL's error queue for this thread and removes it.
QString LastOpenSslError(const char* what)
{
    char buf[256] = {};
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLatin1(buf);
}

PKeyPtr NewKey()
{
    return PKeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

// The value is in OpenSSL's configuration syntax. The context supplies the certificates it refers
// to: "hash" uses the subject's key, "keyid" the issuer's key identifier, which must therefore
// have been added already.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    // The context is an uninitialised local; this marks it as having no configuration database.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // The certificate stores its own copy, so the extension is freed whether or not this succeeds.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A version 3 certificate for `key`, valid from a day ago for `days` days, with a random serial.
X509Ptr NewCertificate(EVP_PKEY* key, const char* commonName, int days)
{
    X509Ptr cert(X509_new());
    if (!cert)
        return {};
    // Versions count from zero: 2 means version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return {};
    serial[0] &= 0x7f; // positive
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    // Writes into the certificate's own serial number, so the result belongs to the certificate
    // and must not be freed.
    ASN1_INTEGER* sn = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    if (!sn)
        return {};
    // Starting a day back lets a client whose clock runs behind accept the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(days) * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    // Only the subject is filled in; the issuer is left to the caller.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("Vetrnik stand-in"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    return cert;
}

QByteArray ToPem(const std::function<int(BIO*)>& write)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // Copies the bytes, because the memory belongs to the BIO and goes with it on return.
    return QByteArray(data, static_cast<qsizetype>(size));
}

} // namespace

StandinCertificates MakeStandinCertificates(QString* error)
{
    // Returns an empty set, so a caller can recognise failure by the empty CA certificate.
    auto fail = [error](const char* what) {
        if (error)
            *error = LastOpenSslError(what);
        return StandinCertificates{};
    };

    PKeyPtr caKey = NewKey();
    PKeyPtr serverKey = NewKey();
    if (!caKey || !serverKey)
        return fail("key generation");

    X509Ptr ca = NewCertificate(caKey.get(), "Vetrnik stand-in CA", 30);
    if (!ca)
        return fail("CA certificate");
    // Issuer and subject are the same: the CA is self-signed.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    // pathlen:0 lets this CA sign end certificates but no further CA.
    if (!AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0") ||
        !AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash"))
        return fail("CA extensions");
    if (X509_sign(ca.get(), caKey.get(), EVP_sha256()) == 0)
        return fail("CA signature");

    // One day shorter than the CA, so it does not outlast its issuer.
    X509Ptr server = NewCertificate(serverKey.get(), "localhost", 29);
    if (!server)
        return fail("server certificate");
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    // The IP entry is needed next to the DNS name, since clients match an address in a URL against
    // IP entries.
    if (!AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature") ||
        !AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth") ||
        !AddExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !AddExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash") ||
        !AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always"))
        return fail("server extensions");
    if (X509_sign(server.get(), caKey.get(), EVP_sha256()) == 0)
        return fail("server signature");

    StandinCertificates out;
    out.caCertificatePem = ToPem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()); });
    out.serverCertificatePem = ToPem([&](BIO* b) { return PEM_write_bio_X509(b, server.get()); });
    // No cipher and no passphrase: the key is written unencrypted, so it can be loaded without
    // one.
    out.serverKeyPem = ToPem([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    if (out.caCertificatePem.isEmpty() || out.serverCertificatePem.isEmpty() || out.serverKeyPem.isEmpty())
        return fail("PEM encoding");
    return out;
}
