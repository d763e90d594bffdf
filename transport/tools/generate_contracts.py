#!/usr/bin/env python3
"""Contract generator: reads the declaration files of one binding module and
writes its typed C++ classes, their description tables, the registration
tables and the port-type proxies.

Declaration lines (one fact a line, '#' starts a comment):
  ns <alias> <uri>
  record <path> <xml> <typeclass> <elementclass> [base=<typeclass>]
  record <path> <xml> <class>                      (one class, no element class)
    <element> <opt|optnil|reqnil|req> <type> [items=<name>]
  element <path> <xml> <class> <typeclass>         (an element class, registered here)
  array <path> <xml> <class> <itemtype>
  text <path> <xml> <class>                        (a text type under an XML name)
  enum <path> <xml> <class> <value> ...
  porttype <name> <guid> <encoding>
  porttype <name> <guid> <encoding|none> ns=<ns> action=<pattern|none> style=document|rpc
  op <name> <path>:<result xml>
  op <name> <result type|none> [ext=<name>] [return=<name>] [flags=<f,...>]
    <param> <type> [items=<name>] [ns=<ns>] [flags=<f,...>] [ext=<name>] [inout|out] [nillable]
    <result name> result [items=<name>] [ns=<ns>] [flags=<f,...>]
Types: string int long short unsignedByte boolean double decimal dateTime
  variant xml, record <ref>, enum <ref>, array <ref>, text <ref>; a <ref> is
  <path>:<xml> or a class name; an array of item type byte is a byte stream
  (base64Binary).
Occurrence opt, optnil, reqnil or req, optionally followed by ,unq
  (unqualified), ,unb (unbounded: written inline) or ,ref (reference).
A path that is a declared ns alias stands for its URI, and its classes live
directly in the binding's C++ root.

base= names the type class of another record: the base contract. Its
elements come first on the wire, each qualified by the namespace of the
contract that declares it and keeping the item name registered there; the
C++ class derives from the base's, and destroying it releases its own
members first, then the base's.

A porttype line with three fields follows the transport platform's
conventions (its namespace, action pattern, document style, method and
parameter information for every operation). A binding whose port types carry
ns=, action= and style= registers exactly what it declares, in declaration
order: its port types, then its contracts line by line.
"""
import argparse, collections, os, sys

import cross_binding

MSA = 'Microsoft.Serialization.Arrays'
PRIM = {'string': 'String', 'int': 'Int', 'long': 'Long', 'short': 'Short', 'unsignedByte': 'UByte',
        'boolean': 'Boolean', 'double': 'Double', 'decimal': 'Decimal', 'dateTime': 'DateTime', 'variant': 'Variant',
        'byte': 'UByte', 'xml': 'Xml'}
CPP_PRIM = {'string': 'std::string', 'int': 'int32_t', 'long': 'int64_t', 'short': 'int16_t', 'unsignedByte': 'uint8_t',
            'byte': 'uint8_t', 'boolean': 'bool', 'double': 'double',
            'decimal': 'std::unique_ptr<::orvex::soap::TXSDecimal>',
            'dateTime': 'std::unique_ptr<::orvex::soap::TXSDateTime>', 'variant': '::orvex::Variant',
            'xml': '::orvex::soap::XMLDocumentRef'}
OCC_BITS = {'opt': 1, 'optnil': 5, 'reqnil': 4, 'req': 0}
FORM_BITS = {'unb': 2, 'unq': 8, 'ref': 16}  # appended to an occurrence: opt,unq
FLAG_BITS = {'opt': 1, 'unb': 2, 'nil': 4, 'unq': 8, 'ref': 16}  # flags= of operations and parameters
KINDS = ('record', 'enum', 'array', 'text')
KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t
class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline int long
mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor
xor_eq'''.split())


def fail(msg):
    sys.exit('generate_contracts: ' + msg)


def flag_bits(text, where):
    bits = 0
    for f in text.split(','):
        if f not in FLAG_BITS:
            fail('%s: unknown flag %s' % (where, f))
        bits |= FLAG_BITS[f]
    return bits


def split_keys(words):
    """Type words and key=value / keyword options of an op or param line."""
    keys, rest = {}, []
    for x in words:
        k, eq, v = x.partition('=')
        if eq and k in ('items', 'ns', 'flags', 'ext', 'return'):
            keys[k] = v
        elif x in ('inout', 'out', 'nillable'):
            keys[x] = True
        else:
            rest.append(x)
    return rest, keys


class Model:
    def __init__(self):
        self.records = collections.OrderedDict()  # (path,xml) or (path,xml,'#'class) -> dict
        self.arrays = collections.OrderedDict()
        self.enums = collections.OrderedDict()
        self.texts = collections.OrderedDict()
        self.elements = collections.OrderedDict()  # element classes of their own lines, by class
        self.aliases = collections.OrderedDict()  # ns alias -> URI
        self.byclass = {}  # C++ class name -> (kind, dict)
        self.order = []  # contract lines in declaration order: (kind, dict)
        self.ports = []
        self.port = None  # the first port type
        self.ops = []  # the first port type's operations

    def declared(self):
        return any(p['declared'] for p in self.ports)

    def name_class(self, name, kind, d, where):
        # One class name in two C++ namespaces cannot be referred to by name.
        self.byclass[name] = ('ambiguous', None) if name in self.byclass else (kind, d)

    def load(self, path):
        cur = None
        curop = None
        for no, raw in enumerate(open(path, encoding='utf-8'), 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.lstrip().startswith('#'):
                continue
            where = '%s:%d' % (os.path.basename(path), no)
            w = line.split()
            if line.startswith('  '):
                if cur is not None:
                    items = None
                    rest = w[2:]
                    if rest and rest[-1].startswith('items='):
                        items = rest[-1][6:]
                        rest = rest[:-1]
                    occ, *forms = w[1].split(',')
                    if occ not in OCC_BITS or any(f not in FORM_BITS for f in forms):
                        fail(where + ': bad occurrence ' + w[1])
                    bits = OCC_BITS[occ] | sum(FORM_BITS[f] for f in forms)
                    cur['elems'].append(dict(name=w[0], occ=occ, bits=bits, type=' '.join(rest), items=items,
                                             where=where))
                elif curop is not None:
                    rest, keys = split_keys(w[1:])
                    direction = 'out' if keys.get('out') else 'inout' if keys.get('inout') else 'in'
                    curop['params'].append(dict(name=w[0], type=' '.join(rest), items=keys.get('items'),
                                                nillable=bool(keys.get('nillable')), ns=keys.get('ns'),
                                                flags=keys.get('flags'), ext=keys.get('ext'),
                                                direction=direction, where=where))
                else:
                    fail(where + ': indented line outside a record or operation')
                continue
            cur = curop = None
            if w[0] == 'ns':
                self.aliases[w[1]] = w[2]
                ALIASES.add(w[1])
            elif w[0] == 'record':
                base = None
                if len(w) == 6 and w[5].startswith('base='):
                    base = w[5][5:]
                    w = w[:5]
                if len(w) == 5:
                    key = (w[1], w[2])
                    if key in self.records:
                        fail(where + ': record declared twice')
                    cur = dict(path=w[1], xml=w[2], tclass=w[3], eclass=w[4], elems=[], where=where)
                elif len(w) == 4:
                    key = (w[1], w[2], '#' + w[3])
                    cur = dict(path=w[1], xml=w[2], tclass=w[3], eclass=None, elems=[], where=where)
                else:
                    fail(where + ': record takes a path, an XML name and one or two classes')
                cur['elements'] = []
                cur['base'] = base
                if base and not cur['eclass']:
                    fail(where + ': a derived record takes a type class and an element class')
                self.records[key] = cur
                self.name_class(cur['tclass'], 'record', cur, where)
                if cur['eclass']:
                    self.name_class(cur['eclass'], 'record', cur, where)
                self.order.append(('record', cur))
            elif w[0] == 'element':
                el = dict(path=w[1], xml=w[2], tclass=w[3], base=w[4], where=where)
                self.elements[w[3]] = el
                self.name_class(w[3], 'element', el, where)
                self.order.append(('element', el))
            elif w[0] == 'array':
                a = dict(path=w[1], xml=w[2], cls=w[3], item=' '.join(w[4:]), where=where)
                self.arrays[(w[1], w[2]) if (w[1], w[2]) not in self.arrays else (w[1], w[2], '#' + w[3])] = a
                self.name_class(w[3], 'array', a, where)
                self.order.append(('array', a))
            elif w[0] == 'text':
                t = dict(path=w[1], xml=w[2], cls=w[3], where=where)
                self.texts[(w[1], w[2])] = t
                self.name_class(w[3], 'text', t, where)
                self.order.append(('text', t))
            elif w[0] == 'enum':
                e = dict(path=w[1], xml=w[2], cls=w[3], values=w[4:], where=where)
                self.enums[(w[1], w[2])] = e
                self.byclass.setdefault(w[3], ('enum', e))
                self.order.append(('enum', e))
            elif w[0] == 'porttype':
                port = dict(name=w[1], guid=w[2], encoding=w[3], ops=[], declared=len(w) > 4, where=where)
                if port['declared']:
                    keys = dict(x.partition('=')[::2] for x in w[4:])
                    if set(keys) != {'ns', 'action', 'style'} or keys['style'] not in ('document', 'rpc'):
                        fail(where + ': a declared port type takes ns=, action= and style=document|rpc')
                    port.update(ns=keys['ns'], action=keys['action'], style=keys['style'])
                self.ports.append(port)
                if self.port is None:
                    self.port = port
                    self.ops = port['ops']
            elif w[0] == 'op':
                if not self.ports:
                    fail(where + ': operation before any port type')
                rest, keys = split_keys(w[2:])
                if len(rest) == 1 and ':' in rest[0] and not keys:
                    p, _, res = rest[0].partition(':')  # the cargo form: a record result
                    curop = dict(name=w[1], result=(p, res), rtype='record %s:%s' % (p, res), params=[], where=where)
                else:
                    rtype = ' '.join(rest)
                    curop = dict(name=w[1], result=None, rtype=None if rtype == 'none' else rtype, params=[],
                                 where=where)
                    if not rtype:
                        fail(where + ': operation without a result type (none when it answers nothing)')
                curop.update(ext=keys.get('ext'), ret=keys.get('return'), flags=keys.get('flags'))
                self.ports[-1]['ops'].append(curop)
            else:
                fail(where + ': unknown declaration ' + w[0])

    def check(self):
        for r in self.records.values():
            for e in r['elems']:
                self.resolve(e['type'], e['where'])
        for r in self.records.values():
            r['parent'] = None
            if r.get('base'):
                kind, b = self.byclass.get(r['base'], (None, None))
                if kind != 'record' or b['tclass'] != r['base']:
                    fail('%s: base %s is no type class' % (r['where'], r['base']))
                r['parent'] = b
                b['derived'] = True
        for r in self.records.values():
            r['inherited'] = self.inherited(r, set())
        for el in self.elements.values():
            kind, base = self.byclass.get(el['base'], (None, None))
            if kind != 'record' or base['tclass'] != el['base']:
                fail('%s: %s is no type class' % (el['where'], el['base']))
            el['record'] = base
            el['elems'] = base['elems']
            base['elements'].append(el)
        for a in self.arrays.values():
            self.resolve_item(a['item'], a['where'])
        for port in self.ports:
            for o in port['ops']:
                if o['result'] is not None and o['result'] not in self.records:
                    fail(o['where'] + ': unknown result')
                if o['rtype']:
                    self.resolve(o['rtype'], o['where'])
                for p in o['params']:
                    if p['type'] != 'result':
                        self.resolve(p['type'], p['where'])
        if self.declared():
            if not all(p['declared'] for p in self.ports):
                fail('every port type of a declared binding takes ns=, action= and style=')
            for kind, d in self.order:
                if d['path'] not in self.aliases:
                    fail('%s: path %s is no declared ns alias' % (d['where'], d['path']))

    def inherited(self, r, seen):
        """The elements a record takes from its base contracts, outermost base
        first, each with the record that declares it."""
        if id(r) in seen:
            fail('%s: a base contract that derives from itself' % r['where'])
        seen.add(id(r))
        b = r['parent']
        if b is None:
            return []
        return self.inherited(b, seen) + [(e, b) for e in b['elems']]

    def hierarchy(self, r):
        return r['parent'] is not None or r.get('derived', False)

    def bases_first(self):
        """The records in declaration order, each base before the records
        derived from it (a C++ base class is defined first)."""
        done, out = set(), []

        def visit(r):
            if id(r) in done:
                return
            done.add(id(r))
            if r['parent'] is not None:
                visit(r['parent'])
            out.append(r)
        for r in self.records.values():
            visit(r)
        return out

    def uri(self, ns):
        return self.aliases.get(ns, ns)

    def resolve(self, t, where):
        if t in PRIM:
            return ('prim', t)
        kind, _, ref = t.partition(' ')
        if kind not in KINDS:
            fail('%s: unknown type %s' % (where, t))
        if ':' not in ref:  # by class name
            k, d = self.byclass.get(ref, (None, None))
            if k == 'element':
                k = 'record'
            if k == 'ambiguous':
                fail('%s: class %s is declared more than once; name it by <path>:<xml>' % (where, ref))
            if k != kind:
                fail('%s: unknown type %s' % (where, t))
            if kind == 'record' and d['tclass'] != ref:  # the element class of a record line
                d = dict(d, tclass=d['eclass'])
            return (kind, d)
        path, _, xml = ref.partition(':')
        table = {'record': self.records, 'enum': self.enums, 'array': self.arrays, 'text': self.texts}[kind]
        if (path, xml) not in table:
            fail('%s: unknown type %s' % (where, t))
        return (kind, table[(path, xml)])

    def resolve_item(self, t, where):
        if t in PRIM:
            return ('prim', t)
        return self.resolve(t, where)


ALIASES = set()  # declared ns aliases: their classes sit in the C++ root


def ns_parts(path):
    return [] if path == MSA or path in ALIASES else path.split('.')


CPP_ROOT = '::orvex::transport'
SUBDIR = 'transport'


def cpp_ns(path):
    parts = ns_parts(path)
    return CPP_ROOT + ''.join('::' + p for p in parts)


def ident(name):
    return name + '_' if name in KEYWORDS else name


class Gen:
    def __init__(self, m, unit):
        self.m = m
        self.unit = unit

    def q(self, path, name):
        return cpp_ns(path) + '::' + name

    def cpp_type(self, t, where):
        kind, ref = self.m.resolve_item(t, where)
        if kind == 'prim':
            return CPP_PRIM[ref]
        if kind == 'record':
            return '::orvex::soap::Owned<%s>' % self.q(ref['path'], ref['tclass'])
        if kind == 'enum':
            return self.q(ref['path'], ref['cls'])
        if kind == 'text':
            return 'std::string'
        return self.q(ref['path'], ref['cls'])

    def value_type(self, t, where):  # the type a getter/setter handles
        kind, ref = self.m.resolve_item(t, where)
        if kind == 'record':
            return self.q(ref['path'], ref['tclass'])
        return None

    def desc_ref(self, kind, ref):
        if kind == 'record':
            return '&' + self.q(ref['path'], 'kDesc_' + ref['tclass'])
        if kind == 'enum':
            return '&' + self.q(ref['path'], 'kEnum_' + ref['cls'])
        if kind == 'array':
            return '&' + self.q(ref['path'], 'kArray_' + ref['cls'])
        if kind == 'text':
            return '&' + self.q(ref['path'], 'kText_' + ref['cls'])
        return 'nullptr'

    def kind_name(self, kind, ref):
        if kind == 'prim':
            return PRIM[ref]
        return {'record': 'Record', 'enum': 'Enum', 'array': 'Array', 'text': 'String'}[kind]

    # ------------------------------------------------------------ header
    def header(self):
        m = self.m
        out = ['// Generated by transport/tools/generate_contracts.py; do not edit.', '#pragma once',
               '#include <cstdint>', '#include <memory>', '#include <string>', '#include <vector>', '',
               '#include "platform/base/variant.h"', '#include "platform/soap/client.h"',
               '#include "platform/soap/descriptor.h"', '#include "platform/soap/serializer.h"', '#include "platform/soap/types.h"', '']
        bypath = collections.OrderedDict()

        def section(path):
            return bypath.setdefault(path, dict(fwd=[], enums=[], arrays=[], classes=[]))

        # namespace/class clash check
        scopes = collections.defaultdict(set)
        for path in {k[0] for k in list(m.records) + list(m.enums) + list(m.arrays) + list(m.texts)}:
            parts = ns_parts(path)
            for i in range(len(parts)):
                scopes[tuple(parts[:i])].add(('ns', parts[i]))
        for r in m.records.values():
            for c in (r['tclass'], r['eclass']):
                if c:
                    scopes[tuple(ns_parts(r['path']))].add(('cls', c))
        for sc, names in scopes.items():
            nss = {n for k, n in names if k == 'ns'}
            for k, n in names:
                if k == 'cls' and n in nss:
                    fail('class %s clashes with a namespace in %s' % (n, '.'.join(sc)))

        for e in m.enums.values():
            s = section(e['path'])
            vals = ', '.join(ident(v) for v in e['values'])
            s['enums'].append('enum class %s : int32_t { %s };' % (e['cls'], vals))
            s['enums'].append('extern const ::orvex::soap::EnumDesc kEnum_%s;' % e['cls'])
        for r in m.records.values():
            s = section(r['path'])
            names = [r['tclass']] + [r['eclass']] * bool(r['eclass']) + [el['tclass'] for el in r['elements']]
            s['fwd'].extend('class %s;' % c for c in names)
            s['fwd'].extend('extern const ::orvex::soap::ClassDesc kDesc_%s;' % c for c in names)
        for t in m.texts.values():
            s = section(t['path'])
            s['arrays'].append('using %s = std::string;  // a text type of its own XML name' % t['cls'])
            s['arrays'].append('extern const ::orvex::soap::TextDesc kText_%s;' % t['cls'])
        for a in m.arrays.values():
            s = section(a['path'])
            kind, ref = m.resolve_item(a['item'], a['where'])
            if kind == 'record':
                ty = '::orvex::soap::ObjArray<%s>' % self.q(ref['path'], ref['tclass'])
            elif kind == 'enum':
                ty = '::orvex::soap::EnumArray<%s>' % self.q(ref['path'], ref['cls'])
            else:
                ty = 'std::vector<%s>' % CPP_PRIM[ref]
            s['arrays'].append('using %s = %s;' % (a['cls'], ty))
            s['arrays'].append('extern const ::orvex::soap::ArrayDesc kArray_%s;' % a['cls'])
        derived = any(r['parent'] is not None for r in m.records.values())
        if not derived:
            for r in m.records.values():
                section(r['path'])['classes'].append(self.record_class(r))

        def emit(key, prelude=None):
            for path, s in bypath.items():
                if not s[key]:
                    continue
                out.append('namespace %s {' % cpp_ns(path).lstrip(':'))
                out.extend(s[key])
                out.append('}')
        emit('enums')
        emit('fwd')
        emit('arrays')
        if derived:
            # Base classes first, each class in its own namespace's block.
            for r in m.bases_first():
                out.append('namespace %s {' % cpp_ns(r['path']).lstrip(':'))
                out.append(self.record_class(r))
                out.append('}')
        else:
            emit('classes')
        for port in m.ports:
            out.extend(self.port_header(port))
        if m.ports:
            out.extend(self.unit_header())
        out.append('')
        return '\n'.join(out)

    def record_class(self, r):
        t, e = r['tclass'], r['eclass']
        owns = False
        body = []
        flags = []
        members = set()
        for el in r['elems']:
            kind, ref = self.m.resolve(el['type'], el['where'])
            if kind == 'record' or (kind == 'prim' and el['type'] in ('decimal', 'dateTime', 'xml')):
                owns = True
            if kind == 'array' and self.m.resolve_item(ref['item'], ref['where'])[0] == 'record':
                owns = True
            n = el['name']
            field = 'F' + n
            for mem in (field, field + '_Specified', ident(n), 'Set' + n, n + '_Specified'):
                if mem in members or mem in (t, e):
                    fail('%s: member %s clashes' % (el['where'], mem))
                members.add(mem)
            ctype = self.cpp_type(el['type'], el['where'])
            body.append('  %s %s{};' % (ctype, field))
            optional = el['occ'] in ('opt', 'optnil')
            if optional:
                # The presence flags together after the values: beside each
                # value a flag would cost a word of padding, and a large
                # answer makes thousands of records of a class.
                flags.append('  bool %s_Specified = false;' % field)
            g = ident(n)
            vt = self.value_type(el['type'], el['where'])
            if kind == 'record':
                body.append('  %s* %s() const { return %s.get(); }' % (vt, g, field))
                if optional:
                    body.append('  void Set%s(std::unique_ptr<%s> v) { %s.reset(std::move(v)); %s_Specified = true; }'
                                % (n, vt, field, field))
            elif kind == 'prim' and el['type'] == 'xml':
                body.append('  ::orvex::soap::TXMLDocument* %s() const { return %s.get(); }' % (g, field))
                if optional:
                    body.append('  void Set%s(::orvex::soap::XMLDocumentRef v) { %s = std::move(v); %s_Specified = true; }'
                                % (n, field, field))
            elif kind == 'prim' and el['type'] in ('decimal', 'dateTime'):
                w = 'TXSDecimal' if el['type'] == 'decimal' else 'TXSDateTime'
                body.append('  ::orvex::soap::%s* %s() const { return %s.get(); }' % (w, g, field))
                if optional:
                    body.append('  void Set%s(std::unique_ptr<::orvex::soap::%s> v) { %s = std::move(v); %s_Specified = true; }'
                                % (n, w, field, field))
            else:
                body.append('  const %s& %s() const { return %s; }' % (ctype, g, field))
                if optional:
                    if kind == 'array':
                        body.append('  void Set%s(%s v) { %s = std::move(v); %s_Specified = true; }' % (n, ctype, field, field))
                    elif ctype == 'std::string':
                        body.append('  void Set%s(const std::string& v) { %s = v; %s_Specified = true; }' % (n, field, field))
                    else:
                        body.append('  void Set%s(%s v) { %s = v; %s_Specified = true; }' % (n, ctype, field, field))
            if optional:
                body.append('  bool %s_Specified() const { return %s_Specified; }' % (n, field))
        parent = '::orvex::soap::TRemotable'
        if r.get('parent') is not None:
            b = r['parent']
            parent = t_base = self.q(b['path'], b['tclass'])
            inherited = {e['name'] for e, _ in r['inherited']}
            for el in r['elems']:
                if el['name'] in inherited:
                    fail('%s: member %s is inherited from %s' % (el['where'], el['name'], t_base))
        lines = ['class %s : public %s {' % (t, parent), 'public:',
                 '  %s() : %s(&kDesc_%s) {}' % (t, parent, t)]
        if owns and self.m.hierarchy(r):
            # Its own members only: a base's destructor releases the base's.
            lines.append('  ~%s() override { ::orvex::soap::Release(*this, kDesc_%s); }' % (t, t))
        elif owns:
            lines.append('  ~%s() override { ::orvex::soap::Release(*this); }' % t)
        lines += body + flags
        lines += ['protected:', '  explicit %s(const ::orvex::soap::ClassDesc* d) : %s(d) {}' % (t, parent),
                  '};']
        for c in [e] * bool(e) + [el['tclass'] for el in r['elements']]:
            lines += ['class %s : public %s {' % (c, t), 'public:', '  %s() : %s(&kDesc_%s) {}' % (c, t, c), '};']
        r['owns'] = owns
        return '\n'.join(lines)

    def cpp_param(self, p):
        kind, ref = self.m.resolve(p['type'], p['where'])
        if p.get('direction', 'in') != 'in':  # read back: the caller's storage
            return '%s&' % self.cpp_type(p['type'], p['where'])
        if kind == 'prim':
            return {'string': 'const std::string&', 'int': 'int32_t', 'long': 'int64_t', 'boolean': 'bool',
                    'short': 'int16_t', 'unsignedByte': 'uint8_t',
                    'double': 'double', 'decimal': 'const ::orvex::soap::TXSDecimal*',
                    'dateTime': 'const ::orvex::soap::TXSDateTime*', 'variant': 'const ::orvex::Variant&',
                    'xml': 'const ::orvex::soap::TXMLDocument*'}[ref]
        if kind == 'record':
            return 'const %s*' % self.q(ref['path'], ref['tclass'])
        if kind == 'enum':
            return self.q(ref['path'], ref['cls'])
        if kind == 'text':
            return 'const std::string&'
        return 'const %s&' % self.q(ref['path'], ref['cls'])

    def result_type(self, o):
        """C++ type a proxy method answers: a record as before, any other value by value."""
        if o['rtype'] is None:
            return 'void'
        kind, ref = self.m.resolve(o['rtype'], o['where'])
        if kind == 'record':
            return 'std::unique_ptr<%s>' % self.q(ref['path'], ref['tclass'])
        return self.cpp_type(o['rtype'], o['where'])

    def proxy_args(self, o):
        return ', '.join('%s %s' % (self.cpp_param(x), ident(x['name'])) for x in self.sent(o))

    @staticmethod
    def sent(o):
        return [x for x in o['params'] if x['type'] != 'result']

    def port_header(self, p):
        out = ['namespace %s {' % CPP_ROOT.lstrip(':'),
               'extern const ::orvex::soap::PortTypeDesc kPort_%s;' % p['name'],
               '// Caller of the port type at an endpoint the caller supplies.',
               'class %s {' % p['name'], 'public:',
               '  explicit %s(std::string url, ::orvex::net::HttpOptions options = {})' % p['name'],
               '      : caller_(kPort_%s, std::move(url), std::move(options)) {}' % p['name'],
               '  ::orvex::soap::RemoteCaller& Caller() { return caller_; }']
        for o in p['ops']:
            out.append('  %s %s(%s);' % (self.result_type(o), o['name'], self.proxy_args(o)))
        out += ['private:', '  ::orvex::soap::RemoteCaller caller_;', '};', '}']
        return out

    def unit_header(self):
        return ['namespace %s {' % CPP_ROOT.lstrip(':'),
                '// Registers the port types and their contracts once; later calls do nothing.',
                'void Register%s();' % self.unit,
                '// The binding\'s finalization: undoes only the once-only guard.',
                'void Finalize%s();' % self.unit,
                'int %sLoadCounter();' % self.unit,
                '}']

    # ------------------------------------------------------------ descriptions
    def desc_unit(self, records):
        out = ['// Generated by transport/tools/generate_contracts.py; do not edit.',
               '#include <cstddef>', '#include "%s/%s_contracts.h"' % (SUBDIR, self.unit.lower()), '',
               '#pragma GCC diagnostic ignored "-Winvalid-offsetof"', '']
        for r in records:
            t = r['tclass']
            out.append('namespace %s {' % cpp_ns(r['path']).lstrip(':'))
            rows = []
            # The base contracts' elements first, each naming the type class
            # that declares it; then the record's own.
            for el, owner in r.get('inherited', []) + [(el, None) for el in r['elems']]:
                kind, ref = self.m.resolve(el['type'], el['where'])
                flag = 'static_cast<int32_t>(offsetof(%s, F%s_Specified))' % (t, el['name']) \
                    if el['occ'] in ('opt', 'optnil') else '-1'
                declared = ', &' + self.q(owner['path'], 'kDesc_' + owner['tclass']) if owner else ''
                rows.append('  {"%s", ::orvex::soap::Kind::%s, %d, static_cast<uint32_t>(offsetof(%s, F%s)), %s, %s%s},'
                            % (el['name'], self.kind_name(kind, ref), el['bits'], t, el['name'], flag,
                               self.desc_ref(kind, ref), declared))
            if rows:
                out.append('static const ::orvex::soap::FieldDesc kFields_%s[] = {' % t)
                out.extend(rows)
                out.append('};')
            fields = 'kFields_%s' % t if rows else 'nullptr'
            out.append('const ::orvex::soap::ClassDesc kDesc_%s = {"%s", nullptr, %s, %d, '
                       '[]() -> ::orvex::soap::TRemotable* { return new %s; }};' % (t, t, fields, len(rows), t))
            for c in [r['eclass']] * bool(r['eclass']) + [el['tclass'] for el in r['elements']]:
                out.append('const ::orvex::soap::ClassDesc kDesc_%s = {"%s", &kDesc_%s, nullptr, 0, '
                           '[]() -> ::orvex::soap::TRemotable* { return new %s; }};' % (c, c, t, c))
            out.append('}')
        return '\n'.join(out) + '\n'

    def types_unit(self):
        m = self.m
        out = ['// Generated by transport/tools/generate_contracts.py; do not edit.',
               '#include "%s/%s_contracts.h"' % (SUBDIR, self.unit.lower()), '']
        for e in m.enums.values():
            out.append('namespace %s {' % cpp_ns(e['path']).lstrip(':'))
            vals = ', '.join('"%s"' % v for v in e['values'])
            out.append('static const char* const kValues_%s[] = {%s};' % (e['cls'], vals))
            out.append('const ::orvex::soap::EnumDesc kEnum_%s = {"%s", kValues_%s, %d};'
                       % (e['cls'], e['cls'], e['cls'], len(e['values'])))
            out.append('}')
        for t in m.texts.values():
            out.append('namespace %s {' % cpp_ns(t['path']).lstrip(':'))
            out.append('const ::orvex::soap::TextDesc kText_%s = {"%s"};' % (t['cls'], t['cls']))
            out.append('}')
        for a in m.arrays.values():
            kind, ref = m.resolve_item(a['item'], a['where'])
            out.append('namespace %s {' % cpp_ns(a['path']).lstrip(':'))
            out.append('const ::orvex::soap::ArrayDesc kArray_%s = {"%s", ::orvex::soap::Kind::%s, %s};'
                       % (a['cls'], a['cls'], self.kind_name(kind, ref), self.desc_ref(kind, ref)))
            out.append('}')
        return '\n'.join(out) + '\n'

    # ------------------------------------------------------------ registration and port
    def reg_unit(self):
        if self.m.declared():
            return self.declared_reg_unit()
        m = self.m
        p = m.port
        out = ['// Generated by transport/tools/generate_contracts.py; do not edit.',
               '#include "%s/%s_contracts.h"' % (SUBDIR, self.unit.lower()),
               '#include "transport/registration.h"', '', 'namespace %s {' % CPP_ROOT.lstrip(':')]
        if CPP_ROOT != '::orvex::transport':
            out += ['using ::orvex::transport::ParamRow;', 'using ::orvex::transport::InfoRow;',
                    'using ::orvex::transport::ClassRow;', 'using ::orvex::transport::BindingTables;',
                    'using ::orvex::transport::RegisterBinding;']
        out.append('namespace {')
        # operations
        op_rows, param_rows = [], []
        for i, o in enumerate(m.ops):
            prow = []
            for x in o['params']:
                kind, ref = m.resolve(x['type'], x['where'])
                prow.append('{"%s", ::orvex::soap::Kind::%s, %s}' % (x['name'], self.kind_name(kind, ref), self.desc_ref(kind, ref)))
                reg = None
                if kind == 'prim' and ref == 'string':
                    reg = (4, '', '')
                elif kind == 'record':
                    reg = (4, ref['path'], '')
                elif kind == 'array' and ref['item'] == 'byte':
                    reg = (0, ref['path'], '')  # a byte stream: no flags, its namespace
                elif kind == 'array':
                    reg = (4, ref['path'], x['items'] or '')
                elif kind == 'enum':
                    reg = (0, ref['path'], '')
                elif x['nillable']:
                    reg = (4, '', '')
                if reg:
                    param_rows.append('  {"%s", "%s", %d, "%s", "%s"},' % (o['name'], x['name'], reg[0], reg[1], reg[2]))
            param_rows.append('  {"%s", "%sResult", 4, "DOZ.WebService", ""},' % (o['name'], o['name']))
            if prow:
                out.append('const ::orvex::soap::ParamDesc kParams%d[] = {%s};' % (i, ', '.join(prow)))
            res = m.records[o['result']]
            op_rows.append('  {"%s", %s, %d, &%s},' % (o['name'], 'kParams%d' % i if prow else 'nullptr',
                                                      len(o['params']), self.q(res['path'], 'kDesc_' + res['tclass'])))
        out.append('const ::orvex::soap::OperationDesc kOperations[] = {')
        out += op_rows
        out.append('};')
        out.append('const ParamRow kParamRows[] = {')
        out += param_rows
        out.append('};')
        # contracts: arrays and enumerations, then classes with their item names
        out.append('const InfoRow kInfoRows[] = {')
        for a in m.arrays.values():
            out.append('  {%s, nullptr, "%s", "%s", "%s"},' % ('&' + self.q(a['path'], 'kArray_' + a['cls']), a['path'],
                                                            a['cls'], '' if a['cls'] == a['xml'] else a['xml']))
        for e in m.enums.values():
            out.append('  {nullptr, %s, "%s", "%s", "%s"},' % ('&' + self.q(e['path'], 'kEnum_' + e['cls']), e['path'],
                                                            e['cls'], '' if e['cls'] == e['xml'] else e['xml']))
        out.append('};')
        out.append('const ClassRow kClassRows[] = {')
        for r in m.records.values():
            out.append('  {&%s, "%s", "%s", "%s", nullptr, nullptr},' % (self.q(r['path'], 'kDesc_' + r['tclass']), r['path'], r['tclass'], r['xml']))
            for el in r['elems']:
                if el['items']:
                    out.append('  {&%s, nullptr, nullptr, nullptr, "%s", "%s"},' % (
                        self.q(r['path'], 'kDesc_' + r['tclass']), el['name'], el['items']))
            out.append('  {&%s, "%s", "%s", "%s", nullptr, nullptr},' % (
                self.q(r['path'], 'kDesc_' + r['eclass']), r['path'], r['eclass'],
                '' if r['eclass'] == r['xml'] else r['xml']))
        out.append('};')
        out.append('int gLoadCounter = 0;')
        out.append('}  // namespace')
        out.append('const ::orvex::soap::PortTypeDesc kPort_%s = {"%s", "%s", kOperations, %d};'
                   % (p['name'], p['name'], p['guid'], len(m.ops)))
        out.append('void Register%s() {' % self.unit)
        out.append('  if (gLoadCounter-- != 0) return;')
        out.append('  RegisterBinding(BindingTables{&kPort_%s, "%s", kParamRows, std::size(kParamRows), kInfoRows, '
                   'std::size(kInfoRows), kClassRows, std::size(kClassRows)});' % (p['name'], p['encoding']))
        out.append('}')
        out.append('void Finalize%s() { ++gLoadCounter; }' % self.unit)
        out.append('int %sLoadCounter() { return gLoadCounter; }' % self.unit)
        # proxy
        for i, o in enumerate(m.ops):
            res = m.records[o['result']]
            rt = self.q(res['path'], res['tclass'])
            args = ', '.join('%s %s' % (self.cpp_param(x), ident(x['name'])) for x in o['params'])
            out.append('std::unique_ptr<%s> %s::%s(%s) {' % (rt, p['name'], o['name'], args))
            if o['params']:
                items = []
                for x in o['params']:
                    kind, ref = m.resolve(x['type'], x['where'])
                    items.append('{::orvex::soap::Kind::%s, %s%s}' % (self.kind_name(kind, ref),
                                 '' if kind in ('record',) or (kind == 'prim' and ref in ('decimal', 'dateTime')) else '&',
                                 ident(x['name'])))
                out.append('  const ::orvex::soap::Arg a[] = {%s};' % ', '.join(items))
                out.append('  return ::orvex::soap::ResultAs<%s>(caller_.Call(%d, a, %d));' % (rt, i, len(o['params'])))
            else:
                out.append('  return ::orvex::soap::ResultAs<%s>(caller_.Call(%d, nullptr, 0));' % (rt, i))
            out.append('}')
        out.append('}  // namespace %s' % CPP_ROOT.lstrip(':'))
        return '\n'.join(out) + '\n'


    # ------------------------------------------------------------ declared bindings
    def settings(self, pairs):
        inner = ', '.join('%s=\\"%s\\"' % (k, v) for k, v in pairs if v)
        return '[%s]' % inner if inner else ''

    def op_rows(self, port, pi):
        """Parameter and operation descriptions of one port type."""
        m = self.m
        out, rows = [], []
        for i, o in enumerate(port['ops']):
            prow = []
            for x in self.sent(o):
                kind, ref = m.resolve(x['type'], x['where'])
                d = {'in': '', 'inout': ', ::orvex::soap::Direction::InOut', 'out': ', ::orvex::soap::Direction::Out'}
                prow.append('{"%s", ::orvex::soap::Kind::%s, %s%s}' % (x['name'], self.kind_name(kind, ref),
                                                                    self.desc_ref(kind, ref), d[x['direction']]))
            if prow:
                out.append('const ::orvex::soap::ParamDesc kParams%d_%d[] = {%s};' % (pi, i, ', '.join(prow)))
            params = 'kParams%d_%d' % (pi, i) if prow else 'nullptr'
            if o['rtype'] is None:
                rows.append('  {"%s", %s, %d, nullptr, ::orvex::soap::Kind::Record, nullptr, true},'
                            % (o['name'], params, len(prow)))
                continue
            kind, ref = m.resolve(o['rtype'], o['where'])
            if kind == 'record':
                rows.append('  {"%s", %s, %d, %s},' % (o['name'], params, len(prow), self.desc_ref(kind, ref)))
            else:
                rows.append('  {"%s", %s, %d, nullptr, ::orvex::soap::Kind::%s, %s, false},'
                            % (o['name'], params, len(prow), self.kind_name(kind, ref), self.desc_ref(kind, ref)))
        out.append('const ::orvex::soap::OperationDesc kOperations%d[] = {' % pi)
        out += rows
        out.append('};')
        return out

    def registration_rows(self):
        """Every registration of the module, one row a call, in declaration order."""
        m = self.m
        rows = []

        def row(what, subject, a='', b='', c='', d='', flags=0):
            rows.append('  {::orvex::soap::Registration::%s, %s, "%s", "%s", "%s", "%s", %d},'
                        % (what, subject, a, b, c, d, flags))
        for port in m.ports:
            ref = '&kPort_' + port['name']
            uri = m.uri(port['ns'])
            action = '' if port['action'] == 'none' else port['action'].replace('{ns}', uri)
            row('Interface', ref, uri, '' if port['encoding'] == 'none' else port['encoding'])
            row('DefaultSOAPAction', ref, action)
            if port['style'] == 'document':
                row('DocumentOption', ref)
            for o in port['ops']:
                if o['ext'] is not None or o['ret'] is not None or o['flags'] is not None:
                    row('MethodInfo', ref, o['name'], o['ext'] or '', self.settings([('ReturnName', o['ret'])]),
                        flags=flag_bits(o['flags'], o['where']) if o['flags'] else 0)
                for x in o['params']:
                    if x['ns'] is None and x['items'] is None and x['flags'] is None and x['ext'] is None:
                        continue
                    row('ParamInfo', ref, o['name'], x['name'], x['ext'] or '',
                        self.settings([('Namespace', m.uri(x['ns']) if x['ns'] else None), ('ArrayItemName', x['items'])]),
                        flags=flag_bits(x['flags'], x['where']) if x['flags'] else 0)
        for kind, d in m.order:
            uri = m.uri(d['path'])
            if kind == 'record':
                desc = '&' + self.q(d['path'], 'kDesc_' + d['tclass'])
                row('Class', desc, uri, d['tclass'], '' if d['xml'] == d['tclass'] else d['xml'])
                for el in d['elems']:
                    if el['items']:
                        row('ExternalPropName', desc, el['name'], self.settings([('ArrayItemName', el['items'])]))
                if d['eclass']:
                    row('Class', '&' + self.q(d['path'], 'kDesc_' + d['eclass']), uri, d['eclass'],
                        '' if d['xml'] == d['eclass'] else d['xml'])
            elif kind == 'element':
                row('Class', '&' + self.q(d['path'], 'kDesc_' + d['tclass']), uri, d['tclass'],
                    '' if d['xml'] == d['tclass'] else d['xml'])
            else:
                prefix = {'array': 'kArray_', 'enum': 'kEnum_', 'text': 'kText_'}[kind]
                what = {'array': 'Array', 'enum': 'Enum', 'text': 'Text'}[kind]
                row(what, '&' + self.q(d['path'], prefix + d['cls']), uri, d['cls'], '' if d['xml'] == d['cls'] else d['xml'])
        return rows

    def proxy(self, port, pi):
        m = self.m
        out = []
        for i, o in enumerate(port['ops']):
            rt = self.result_type(o)
            sent = self.sent(o)
            out.append('%s %s::%s(%s) {' % (rt, port['name'], o['name'], self.proxy_args(o)))
            items = []
            for x in sent:
                kind, ref = m.resolve(x['type'], x['where'])
                k = self.kind_name(kind, ref)
                n = ident(x['name'])
                if x['direction'] == 'out':
                    items.append('{::orvex::soap::Kind::%s, nullptr, &%s}' % (k, n))
                elif x['direction'] == 'inout':
                    items.append('{::orvex::soap::Kind::%s, &%s, &%s}' % (k, n, n))
                else:
                    direct = kind == 'record' or (kind == 'prim' and ref in ('decimal', 'dateTime', 'xml'))
                    items.append('{::orvex::soap::Kind::%s, %s%s}' % (k, '' if direct else '&', n))
            args = 'nullptr, 0'
            if items:
                out.append('  const ::orvex::soap::Arg a[] = {%s};' % ', '.join(items))
                args = 'a, %d' % len(items)
            if o['rtype'] is None:
                out.append('  caller_.CallInto(%d, %s, nullptr);' % (i, args))
            elif rt.startswith('std::unique_ptr<'):
                out.append('  ::orvex::soap::Owned<::orvex::soap::TRemotable> r;')
                out.append('  caller_.CallInto(%d, %s, &r);' % (i, args))
                out.append('  return %s(static_cast<%s*>(r.release()));' % (rt, rt[len('std::unique_ptr<'):-1]))
            else:
                out.append('  %s r{};' % rt)
                out.append('  caller_.CallInto(%d, %s, &r);' % (i, args))
                out.append('  return r;')
            out.append('}')
        return out

    def declared_reg_unit(self):
        m = self.m
        out = ['// Generated by transport/tools/generate_contracts.py; do not edit.',
               '#include <iterator>',
               '#include "%s/%s_contracts.h"' % (SUBDIR, self.unit.lower()),
               '#include "platform/soap/registration_table.h"', '', 'namespace %s {' % CPP_ROOT.lstrip(':'),
               'namespace {']
        for pi, port in enumerate(m.ports):
            out += self.op_rows(port, pi)
        out.append('}  // namespace')
        for pi, port in enumerate(m.ports):
            out.append('const ::orvex::soap::PortTypeDesc kPort_%s = {"%s", "%s", kOperations%d, %d};'
                       % (port['name'], port['name'], port['guid'], pi, len(port['ops'])))
        out.append('namespace {')
        out.append('const ::orvex::soap::RegistrationRow kRegistrations[] = {')
        out += self.registration_rows()
        out.append('};')
        out.append('int gLoadCounter = 0;')
        out.append('}  // namespace')
        out.append('void Register%s() {' % self.unit)
        out.append('  if (gLoadCounter-- != 0) return;')
        out.append('  ::orvex::soap::RunRegistrations(kRegistrations, std::size(kRegistrations));')
        out.append('}')
        out.append('void Finalize%s() { ++gLoadCounter; }' % self.unit)
        out.append('int %sLoadCounter() { return gLoadCounter; }' % self.unit)
        for pi, port in enumerate(m.ports):
            out += self.proxy(port, pi)
        out.append('}  // namespace %s' % CPP_ROOT.lstrip(':'))
        return '\n'.join(out) + '\n'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--unit', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--parts', type=int, default=4)
    ap.add_argument('--cpp-root', default='orvex::transport', help='C++ namespace of this binding\'s classes')
    ap.add_argument('--subdir', default='transport', help='folder of the generated files under --out')
    ap.add_argument('--uses', action='append', default=[], help='list of contracts taken from --library files')
    ap.add_argument('--library', action='append', default=[], help='declaration file of other bindings')
    ap.add_argument('inputs', nargs='+')
    a = ap.parse_args()
    global CPP_ROOT, SUBDIR
    CPP_ROOT = '::' + a.cpp_root.strip(':')
    SUBDIR = a.subdir.strip('/')
    m = Model()
    for f in a.inputs:
        m.load(f)
    if a.uses:
        cross_binding.expand(m, a.uses, a.library, a.inputs)
    m.check()
    g = Gen(m, a.unit)
    os.makedirs(os.path.join(a.out, SUBDIR), exist_ok=True)
    lower = a.unit.lower()

    def write(name, text):
        path = os.path.join(a.out, SUBDIR, name)
        if os.path.exists(path) and open(path, encoding='utf-8').read() == text:
            return  # unchanged: keeps the build from recompiling
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
    write('%s_contracts.h' % lower, g.header())
    write('%s_types.cpp' % lower, g.types_unit())
    recs = list(m.records.values())
    n = a.parts
    for i in range(n):
        write('%s_descs%d.cpp' % (lower, i), g.desc_unit(recs[i * len(recs) // n:(i + 1) * len(recs) // n]))
    write('%s_registration.cpp' % lower, g.reg_unit())


if __name__ == '__main__':
    main()
