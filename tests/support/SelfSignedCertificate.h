#pragma once
// A self-signed certificate (for "farlisten-test.invalid", valid until 2123)
// and its key, for a TLS server no client should trust.

inline constexpr char selfSignedCertificatePem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBmTCCAT+gAwIBAgIUcnyUb8CeX0XQ6yKtHtBKv/8ZzPcwCgYIKoZIzj0EAwIw\n"
    "ITEfMB0GA1UEAwwWZmFybGlzdGVuLXRlc3QuaW52YWxpZDAgFw0yNjEyMDcxMjE0\n"
    "MjdaGA8yMTI2MTExMzEyMTQyN1owITEfMB0GA1UEAwwWZmFybGlzdGVuLXRlc3Qu\n"
    "aW52YWxpZDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABJUDXm8vqvNaGJhN5AQO\n"
    "/8gpBy/gD2BqxrAwUSRPXqfBZkS50UxE8bENNRzTP25tocHWljpdEAgkz+dwCYwT\n"
    "2/OjUzBRMB0GA1UdDgQWBBQ2wTsgQtn1YgWqg/a7eWy9StxQJjAfBgNVHSMEGDAW\n"
    "gBQ2wTsgQtn1YgWqg/a7eWy9StxQJjAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49\n"
    "BAMCA0gAMEUCIGG31DAhMRFF1FTN9nqfKWl36mNrXXt0KB/8SPX0EweSAiEA/0lK\n"
    "lIXs9OgTtTSAZnNqdmrViDXMn5IoLlbiRZfJU18=\n"
    "-----END CERTIFICATE-----\n";

inline constexpr char selfSignedKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg0nHlJHh/oi1as/J8\n"
    "ER8u+2RYZislKr5BP7y3Wue6kKuhRANCAASVA15vL6rzWhiYTeQEDv/IKQcv4A9g\n"
    "asawMFEkT16nwWZEudFMRPGxDTUc0z9ubaHB1pY6XRAIJM/ncAmME9vz\n"
    "-----END PRIVATE KEY-----\n";
