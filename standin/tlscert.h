#pragma once
// A throwaway certificate authority and a server certificate for 127.0.0.1 / localhost, made with
// OpenSSL at start. Nothing is written to disk here; the keys live only in memory.
#include <QByteArray>
#include <QSsl>
#include <QString>

struct StandinCertificates
{
    QByteArray caCertificatePem;     // the CA a client has to trust
    QByteArray serverCertificatePem; // signed by the CA; SAN IP:127.0.0.1, DNS:localhost
    QByteArray serverKeyPem;         // EC P-256 private key, PKCS#8 PEM (or as serverKeyAlgorithm says)
    QSsl::KeyAlgorithm serverKeyAlgorithm = QSsl::Ec;
};

// Empty members and a message in *error when OpenSSL fails.
StandinCertificates MakeStandinCertificates(QString* error = nullptr);
