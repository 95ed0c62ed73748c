# Makes the stand-in's certificate authority and its server certificate (127.0.0.1, localhost) with
# the openssl program and writes them as C++ string literals into OUT, for tlscert_prebuilt.cpp.
#   cmake -DOPENSSL=/usr/bin/openssl -DOUT=standin_certificates.inc -P make-certificates.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(_dir ${OUT} DIRECTORY)
set(_work ${_dir}/standin-certificates)
file(REMOVE_RECURSE ${_work})
file(MAKE_DIRECTORY ${_work})
file(WRITE ${_work}/server.ext
  "basicConstraints=critical,CA:FALSE\n"
  "keyUsage=critical,digitalSignature,keyEncipherment\n"
  "extendedKeyUsage=serverAuth\n"
  "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
  "subjectKeyIdentifier=hash\n"
  "authorityKeyIdentifier=keyid:always\n")

string(RANDOM LENGTH 15 ALPHABET 0123456789abcdef _serial)

function(run)
  execute_process(COMMAND ${OPENSSL} ${ARGN} WORKING_DIRECTORY ${_work}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "openssl ${ARGN} failed:\n${_out}")
  endif()
endfunction()

run(req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -keyout ca.key -out ca.pem
    -subj "/O=Vetrnik stand-in/CN=Vetrnik stand-in CA"
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0"
    -addext "keyUsage=critical,keyCertSign,cRLSign"
    -addext "subjectKeyIdentifier=hash")
run(req -newkey rsa:2048 -nodes -keyout server-pkcs8.key -out server.csr
    -subj "/O=Vetrnik stand-in/CN=localhost")
run(x509 -req -in server.csr -CA ca.pem -CAkey ca.key -set_serial 0x1${_serial}
    -sha256 -days 3649 -extfile server.ext -out server.pem)
# PKCS#1 ("BEGIN RSA PRIVATE KEY"): the form every Qt TLS backend reads.
run(rsa -in server-pkcs8.key -traditional -out server.key)

file(READ ${_work}/ca.pem _ca)
file(READ ${_work}/server.pem _server)
file(READ ${_work}/server.key _key)
file(WRITE ${OUT}.tmp
  "// Made by make-certificates.cmake at build time; never edited by hand.\n"
  "static const char kCaCertificatePem[] = R\"pem(${_ca})pem\";\n"
  "static const char kServerCertificatePem[] = R\"pem(${_server})pem\";\n"
  "static const char kServerKeyPem[] = R\"pem(${_key})pem\";\n")
file(RENAME ${OUT}.tmp ${OUT})
file(REMOVE_RECURSE ${_work})
