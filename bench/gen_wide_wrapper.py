#!/usr/bin/env python3
"""Writes a description whose one operation takes a wrapper element with many members.

  gen_wide_wrapper.py FILE [MEMBERS]

The wrapper element `Op` has MEMBERS (default 20000) `xsd:element` children of simple
type; the document-literal SOAP 1.1 binding unwraps it into one parameter per member, so
the description measures the cost of messages with many parts.
"""
import sys

WSDL = "http://schemas.xmlsoap.org/wsdl/"
SOAP = "http://schemas.xmlsoap.org/wsdl/soap/"
XSD = "http://www.w3.org/2001/XMLSchema"
TNS = "urn:bench:wide"


def document(members):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<wsdl:definitions name="Wide" targetNamespace="%s"' % TNS,
        '    xmlns:wsdl="%s" xmlns:soap="%s"' % (WSDL, SOAP),
        '    xmlns:xsd="%s" xmlns:tns="%s">' % (XSD, TNS),
        '  <wsdl:types>',
        '    <xsd:schema targetNamespace="%s" elementFormDefault="qualified">' % TNS,
        '      <xsd:element name="Op"><xsd:complexType><xsd:sequence>',
    ]
    for n in range(members):
        lines.append('        <xsd:element name="m%d" type="xsd:string"/>' % n)
    lines += [
        '      </xsd:sequence></xsd:complexType></xsd:element>',
        '      <xsd:element name="OpResponse"><xsd:complexType><xsd:sequence>',
        '        <xsd:element name="result" type="xsd:string"/>',
        '      </xsd:sequence></xsd:complexType></xsd:element>',
        '    </xsd:schema>',
        '  </wsdl:types>',
        '  <wsdl:message name="OpRequest"><wsdl:part name="parameters" element="tns:Op"/></wsdl:message>',
        '  <wsdl:message name="OpReply"><wsdl:part name="parameters" element="tns:OpResponse"/></wsdl:message>',
        '  <wsdl:portType name="WidePort">',
        '    <wsdl:operation name="Op">',
        '      <wsdl:input message="tns:OpRequest"/><wsdl:output message="tns:OpReply"/>',
        '    </wsdl:operation>',
        '  </wsdl:portType>',
        '  <wsdl:binding name="WideBinding" type="tns:WidePort">',
        '    <soap:binding style="document" transport="http://schemas.xmlsoap.org/soap/http"/>',
        '    <wsdl:operation name="Op">',
        '      <soap:operation soapAction="urn:bench:wide#Op" style="document"/>',
        '      <wsdl:input><soap:body use="literal"/></wsdl:input>',
        '      <wsdl:output><soap:body use="literal"/></wsdl:output>',
        '    </wsdl:operation>',
        '  </wsdl:binding>',
        '  <wsdl:service name="WideService">',
        '    <wsdl:port name="WidePort" binding="tns:WideBinding">',
        '      <soap:address location="http://127.0.0.1:8080/wide"/>',
        '    </wsdl:port>',
        '  </wsdl:service>',
        '</wsdl:definitions>',
    ]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    members = int(sys.argv[2]) if len(sys.argv) == 3 else 20000
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(document(members))


if __name__ == "__main__":
    main()
