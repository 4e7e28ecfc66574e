/*
 * Builds a small certificate chain for a test. The constructor creates the authority's key and
 * self-signed certificate and writes the certificate to the folder; each Server call then makes a
 * fresh key and a certificate signed by that authority or by its own key, and returns the paths of
 * the two PEM files. The authority's key stays in memory. The files are not removed here, so the
 * folder must exist beforehand and its cleanup belongs to the caller.
 */
#pragma once
// Certificates for the TLS tests, made with OpenSSL in memory and written as PEM files: a
// test certificate authority and server certificates it signs (or that sign themselves),
// for chosen host names and validity windows, so a test can offer the clients a good, a
// self-signed, an expired or a wrong-host certificate.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class TestCertificates {
public:
    struct Pair {
        std::string CertFile;
        std::string KeyFile;
    };

    explicit TestCertificates(std::filesystem::path folder) : _folder(std::move(folder)) {
        _caKey = NewKey();
        _ca = Make("Candy Test CA", {}, _caKey.get(), nullptr, nullptr, -3600, 86400, true);
        _caFile = Write("ca.pem", _ca.get());
    }

    const std::string& CaFile() const { return _caFile; }

    // A server certificate for the names (DNS names or IP addresses), valid from
    // notBefore to notAfter seconds from now, signed by the test CA or by itself.
    Pair Server(const std::string& fileStem, const std::vector<std::string>& names,
                long notBefore = -3600, long notAfter = 86400, bool bSelfSigned = false) {
        auto key = NewKey();
        auto cert = bSelfSigned ? Make(names.front(), names, key.get(), nullptr, nullptr, notBefore,
                                       notAfter, false)
                                : Make(names.front(), names, key.get(), _ca.get(), _caKey.get(),
                                       notBefore, notAfter, false);
        Pair pair;
        pair.CertFile = Write(fileStem + ".pem", cert.get());
        pair.KeyFile = (_folder / (fileStem + ".key")).string();
        BIO* bio = BIO_new_file(pair.KeyFile.c_str(), "w");
        // No cipher or passphrase is given, so the key is written unencrypted and a server can
        // load it without a prompt.
        PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        BIO_free(bio);
        return pair;
    }

private:
    using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
    using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

    static Key NewKey() { return Key(EVP_EC_gen("P-256"), EVP_PKEY_free); }

    static void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // Without an issuer the certificate acts as its own, which is the self-signed case.
        X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (extension) {
            // X509_add_ext stores a copy, so the extension made here still has to be freed.
            X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }

    Cert Make(const std::string& commonName, const std::vector<std::string>& names, EVP_PKEY* key,
              X509* issuer, EVP_PKEY* issuerKey, long notBefore, long notAfter, bool bCa) {
        Cert cert(X509_new(), X509_free);
        // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
        X509_set_version(cert.get(), 2);
        // The counter gives the authority serial 1 and the first server certificate 2, so no two
        // from one issuer share a serial.
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ++_serial);
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBefore);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfter);
        X509_set_pubkey(cert.get(), key);
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                   -1, 0);
        // The subject must be filled in first, since a self-signed certificate copies it as its
        // issuer name.
        X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
        AddExtension(cert.get(), issuer, NID_basic_constraints,
                     bCa ? "critical,CA:TRUE" : "critical,CA:FALSE");
        if (bCa) {
            AddExtension(cert.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            std::string alternatives;
            for (const std::string& host : names) {
                const bool bIp = host.find_first_not_of("0123456789.") == std::string::npos ||
                                 host.find(':') != std::string::npos;
                alternatives +=
                    (alternatives.empty() ? "" : ",") + std::string(bIp ? "IP:" : "DNS:") + host;
            }
            AddExtension(cert.get(), issuer, NID_subject_alt_name, alternatives);
            AddExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
        }
        // Signing comes last because the signature covers all the fields and extensions set above.
        X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256());
        return cert;
    }

    std::string Write(const std::string& name, X509* cert) {
        const std::string file = (_folder / name).string();
        BIO* bio = BIO_new_file(file.c_str(), "w");
        PEM_write_bio_X509(bio, cert);
        BIO_free(bio);
        return file;
    }

    std::filesystem::path _folder;
    Key _caKey{nullptr, EVP_PKEY_free};
    Cert _ca{nullptr, X509_free};
    std::string _caFile;
    long _serial = 0;
};

} // namespace testing_support
