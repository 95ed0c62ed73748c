// The stand-in's certificates where no OpenSSL library makes them at start (Windows): one CA and one
// server certificate made by the build machine's openssl program when the stand-in was built.
#include "tlscert.h"

#include "standin_certificates.inc"

StandinCertificates MakeStandinCertificates(QString* error)
{
    StandinCertificates out;
    out.caCertificatePem = QByteArray(kCaCertificatePem);
    out.serverCertificatePem = QByteArray(kServerCertificatePem);
    out.serverKeyPem = QByteArray(kServerKeyPem);
    out.serverKeyAlgorithm = QSsl::Rsa;
    if (out.caCertificatePem.isEmpty() || out.serverCertificatePem.isEmpty() || out.serverKeyPem.isEmpty()) {
        if (error)
            *error = QStringLiteral("the certificates made at build time are missing");
        return {};
    }
    return out;
}
