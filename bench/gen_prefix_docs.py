#!/usr/bin/env python3
"""Writes two descriptions that stress namespace declarations.

  gen_prefix_docs.py DIR [ROOT_PREFIXES] [CHILDREN]

DIR/nested_prefixes.wsdl: ROOT_PREFIXES declarations on the definitions element, then
CHILDREN messages that each declare one more prefix and use it in a part.

DIR/schema_prefixes.wsdl: ROOT_PREFIXES declarations on the definitions element, then
CHILDREN empty schema elements (each its own target namespace) inside types.

Both end with one SOAP 1.1 service, so that `kxwsdl inspect` has a port to show.
Defaults: 10000 declarations, 2000 children.
"""
import os
import sys

WSDL = "http://schemas.xmlsoap.org/wsdl/"
SOAP = "http://schemas.xmlsoap.org/wsdl/soap/"
XSD = "http://www.w3.org/2001/XMLSchema"
TNS = "urn:bench:prefixes"


def root_start(declarations):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<wsdl:definitions name="Prefixes" targetNamespace="%s"' % TNS,
        '    xmlns:wsdl="%s" xmlns:soap="%s"' % (WSDL, SOAP),
        '    xmlns:xsd="%s" xmlns:tns="%s"' % (XSD, TNS),
    ]
    for n in range(declarations):
        lines.append('    xmlns:p%d="urn:bench:p:%d"' % (n, n))
    lines[-1] += ">"
    return lines


def service_end():
    return [
        '  <wsdl:message name="Ping"><wsdl:part name="text" type="xsd:string"/></wsdl:message>',
        '  <wsdl:portType name="PingPort">',
        '    <wsdl:operation name="Ping"><wsdl:input message="tns:Ping"/>'
        '<wsdl:output message="tns:Ping"/></wsdl:operation>',
        "  </wsdl:portType>",
        '  <wsdl:binding name="PingBinding" type="tns:PingPort">',
        '    <soap:binding style="rpc" transport="http://schemas.xmlsoap.org/soap/http"/>',
        '    <wsdl:operation name="Ping"><soap:operation soapAction="urn:ping"/>',
        '      <wsdl:input><soap:body use="encoded" namespace="%s"'
        ' encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/></wsdl:input>' % TNS,
        '      <wsdl:output><soap:body use="encoded" namespace="%s"'
        ' encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/></wsdl:output>' % TNS,
        "    </wsdl:operation>",
        "  </wsdl:binding>",
        '  <wsdl:service name="PingService"><wsdl:port name="PingPort" binding="tns:PingBinding">'
        '<soap:address location="http://127.0.0.1/ping"/></wsdl:port></wsdl:service>',
        "</wsdl:definitions>",
    ]


def nested_prefixes(declarations, children):
    lines = root_start(declarations)
    for n in range(children):
        lines.append(
            '  <wsdl:message name="m%d" xmlns:q%d="%s">'
            '<wsdl:part name="a" type="q%d:string"/><wsdl:part name="b" type="p%d:T"/></wsdl:message>'
            % (n, n, XSD, n, n % max(declarations, 1))
        )
    return lines + service_end()


def schema_prefixes(declarations, children):
    lines = root_start(declarations)
    lines.append("  <wsdl:types>")
    for n in range(children):
        lines.append('    <xsd:schema targetNamespace="urn:bench:schema:%d"/>' % n)
    lines.append("  </wsdl:types>")
    return lines + service_end()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    declarations = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    children = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    os.makedirs(folder, exist_ok=True)
    for name, build in (("nested_prefixes.wsdl", nested_prefixes), ("schema_prefixes.wsdl", schema_prefixes)):
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8", newline="\n") as out:
            out.write("\n".join(build(declarations, children)) + "\n")
        print("%s: %d bytes" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
