#!/usr/bin/env python3
"""Contract generator: reads the declaration files of one binding and writes
its typed C++ classes, their description tables, the registration tables and
the port-type proxy.

Declaration lines (one fact a line, '#' starts a comment):
  record <path> <xml> <typeclass> <elementclass>
    <element> <opt|optnil|reqnil|req> <type> [items=<name>]
  array <path> <xml> <class> <itemtype>
  enum <path> <xml> <class> <value> ...
  porttype <name> <guid> <encoding>
  op <name> <path>:<result xml>
    <param> <type> [items=<name>] [nillable]
Types: string int long short unsignedByte boolean double decimal dateTime
  variant, record <path>:<xml>, enum <path>:<xml>, array <path>:<xml>; an
  array of item type byte is a byte stream (base64Binary).
Occurrence opt, optnil, reqnil or req, optionally followed by ,unq
  (unqualified), ,unb (unbounded) or ,ref (reference).
"""
import argparse, collections, os, sys

import cross_binding

MSA = 'Microsoft.Serialization.Arrays'
PRIM = {'string': 'String', 'int': 'Int', 'long': 'Long', 'short': 'Short', 'unsignedByte': 'UByte',
        'boolean': 'Boolean', 'double': 'Double', 'decimal': 'Decimal', 'dateTime': 'DateTime', 'variant': 'Variant',
        'byte': 'UByte'}
CPP_PRIM = {'string': 'std::string', 'int': 'int32_t', 'long': 'int64_t', 'short': 'int16_t', 'unsignedByte': 'uint8_t',
            'byte': 'uint8_t', 'boolean': 'bool', 'double': 'double',
            'decimal': 'std::unique_ptr<::orvex::soap::TXSDecimal>',
            'dateTime': 'std::unique_ptr<::orvex::soap::TXSDateTime>', 'variant': '::orvex::Variant'}
OCC_BITS = {'opt': 1, 'optnil': 5, 'reqnil': 4, 'req': 0}
FORM_BITS = {'unb': 2, 'unq': 8, 'ref': 16}  # appended to an occurrence: opt,unq
KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t
class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline int long
mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor
xor_eq'''.split())


def fail(msg):
    sys.exit('generate_contracts: ' + msg)


class Model:
    def __init__(self):
        self.records = collections.OrderedDict()  # (path,xml) -> dict
        self.arrays = collections.OrderedDict()
        self.enums = collections.OrderedDict()
        self.port = None
        self.ops = []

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
                    nil = w[-1] == 'nillable'
                    if nil:
                        w = w[:-1]
                    items = None
                    if w[-1].startswith('items='):
                        items = w[-1][6:]
                        w = w[:-1]
                    curop['params'].append(dict(name=w[0], type=' '.join(w[1:]), items=items, nillable=nil, where=where))
                else:
                    fail(where + ': indented line outside a record or operation')
                continue
            cur = curop = None
            if w[0] == 'record':
                key = (w[1], w[2])
                if key in self.records:
                    fail(where + ': record declared twice')
                cur = dict(path=w[1], xml=w[2], tclass=w[3], eclass=w[4], elems=[], where=where)
                self.records[key] = cur
            elif w[0] == 'array':
                self.arrays[(w[1], w[2])] = dict(path=w[1], xml=w[2], cls=w[3], item=' '.join(w[4:]), where=where)
            elif w[0] == 'enum':
                self.enums[(w[1], w[2])] = dict(path=w[1], xml=w[2], cls=w[3], values=w[4:], where=where)
            elif w[0] == 'porttype':
                self.port = dict(name=w[1], guid=w[2], encoding=w[3])
            elif w[0] == 'op':
                p, _, res = w[2].partition(':')
                curop = dict(name=w[1], result=(p, res), params=[], where=where)
                self.ops.append(curop)
            else:
                fail(where + ': unknown declaration ' + w[0])

    def check(self):
        for r in self.records.values():
            for e in r['elems']:
                self.resolve(e['type'], e['where'])
        for a in self.arrays.values():
            self.resolve_item(a['item'], a['where'])
        for o in self.ops:
            if o['result'] not in self.records:
                fail(o['where'] + ': unknown result')
            for p in o['params']:
                self.resolve(p['type'], p['where'])

    def resolve(self, t, where):
        if t in PRIM:
            return ('prim', t)
        kind, _, ref = t.partition(' ')
        path, _, xml = ref.partition(':')
        table = {'record': self.records, 'enum': self.enums, 'array': self.arrays}.get(kind)
        if table is None or (path, xml) not in table:
            fail('%s: unknown type %s' % (where, t))
        return (kind, table[(path, xml)])

    def resolve_item(self, t, where):
        if t in PRIM:
            return ('prim', t)
        return self.resolve(t, where)


def ns_parts(path):
    return [] if path == MSA else path.split('.')


CPP_ROOT = '::orvex::transport'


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
        return 'nullptr'

    def kind_name(self, kind, ref):
        if kind == 'prim':
            return PRIM[ref]
        return {'record': 'Record', 'enum': 'Enum', 'array': 'Array'}[kind]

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
        for path in {k[0] for k in list(m.records) + list(m.enums) + list(m.arrays)}:
            parts = ns_parts(path)
            for i in range(len(parts)):
                scopes[tuple(parts[:i])].add(('ns', parts[i]))
        for r in m.records.values():
            for c in (r['tclass'], r['eclass']):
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
            s['fwd'].append('class %s;' % r['tclass'])
            s['fwd'].append('class %s;' % r['eclass'])
            s['fwd'].append('extern const ::orvex::soap::ClassDesc kDesc_%s;' % r['tclass'])
            s['fwd'].append('extern const ::orvex::soap::ClassDesc kDesc_%s;' % r['eclass'])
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
        emit('classes')
        if m.port:
            out.extend(self.port_header())
        out.append('')
        return '\n'.join(out)

    def record_class(self, r):
        t, e = r['tclass'], r['eclass']
        owns = False
        body = []
        members = set()
        for el in r['elems']:
            kind, ref = self.m.resolve(el['type'], el['where'])
            if kind == 'record' or (kind == 'prim' and el['type'] in ('decimal', 'dateTime')):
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
                body.append('  bool %s_Specified = false;' % field)
            g = ident(n)
            vt = self.value_type(el['type'], el['where'])
            if kind == 'record':
                body.append('  %s* %s() const { return %s.get(); }' % (vt, g, field))
                if optional:
                    body.append('  void Set%s(std::unique_ptr<%s> v) { %s.reset(std::move(v)); %s_Specified = true; }'
                                % (n, vt, field, field))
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
        lines = ['class %s : public ::orvex::soap::TRemotable {' % t, 'public:',
                 '  %s() : ::orvex::soap::TRemotable(&kDesc_%s) {}' % (t, t)]
        if owns:
            lines.append('  ~%s() override { ::orvex::soap::Release(*this); }' % t)
        lines += body
        lines += ['protected:', '  explicit %s(const ::orvex::soap::ClassDesc* d) : ::orvex::soap::TRemotable(d) {}' % t,
                  '};',
                  'class %s : public %s {' % (e, t), 'public:', '  %s() : %s(&kDesc_%s) {}' % (e, t, e), '};']
        r['owns'] = owns
        return '\n'.join(lines)

    def cpp_param(self, p):
        kind, ref = self.m.resolve(p['type'], p['where'])
        if kind == 'prim':
            return {'string': 'const std::string&', 'int': 'int32_t', 'long': 'int64_t', 'boolean': 'bool',
                    'double': 'double', 'decimal': 'const ::orvex::soap::TXSDecimal*',
                    'dateTime': 'const ::orvex::soap::TXSDateTime*', 'variant': 'const ::orvex::Variant&'}[ref]
        if kind == 'record':
            return 'const %s*' % self.q(ref['path'], ref['tclass'])
        if kind == 'enum':
            return self.q(ref['path'], ref['cls'])
        return 'const %s&' % self.q(ref['path'], ref['cls'])

    def port_header(self):
        m = self.m
        p = m.port
        out = ['namespace %s {' % CPP_ROOT.lstrip(':'),
               'extern const ::orvex::soap::PortTypeDesc kPort_%s;' % p['name'],
               '// Caller of the port type at an endpoint the caller supplies.',
               'class %s {' % p['name'], 'public:',
               '  explicit %s(std::string url, ::orvex::net::HttpOptions options = {})' % p['name'],
               '      : caller_(kPort_%s, std::move(url), std::move(options)) {}' % p['name'],
               '  ::orvex::soap::RemoteCaller& Caller() { return caller_; }']
        for o in m.ops:
            res = m.records[o['result']]
            args = ', '.join('%s %s' % (self.cpp_param(x), ident(x['name'])) for x in o['params'])
            out.append('  std::unique_ptr<%s> %s(%s);' % (self.q(res['path'], res['tclass']), o['name'], args))
        out += ['private:', '  ::orvex::soap::RemoteCaller caller_;', '};',
                '// Registers the port type and its contracts once; later calls do nothing.',
                'void Register%s();' % self.unit,
                '// The binding\'s finalization: undoes only the once-only guard.',
                'void Finalize%s();' % self.unit,
                'int %sLoadCounter();' % self.unit,
                '}']
        return out

    # ------------------------------------------------------------ descriptions
    def desc_unit(self, records):
        out = ['// Generated by transport/tools/generate_contracts.py; do not edit.',
               '#include <cstddef>', '#include "transport/%s_contracts.h"' % self.unit.lower(), '',
               '#pragma GCC diagnostic ignored "-Winvalid-offsetof"', '']
        for r in records:
            t = r['tclass']
            out.append('namespace %s {' % cpp_ns(r['path']).lstrip(':'))
            rows = []
            for el in r['elems']:
                kind, ref = self.m.resolve(el['type'], el['where'])
                flag = 'static_cast<int32_t>(offsetof(%s, F%s_Specified))' % (t, el['name']) \
                    if el['occ'] in ('opt', 'optnil') else '-1'
                rows.append('  {"%s", ::orvex::soap::Kind::%s, %d, static_cast<uint32_t>(offsetof(%s, F%s)), %s, %s},'
                            % (el['name'], self.kind_name(kind, ref), el['bits'], t, el['name'], flag,
                               self.desc_ref(kind, ref)))
            if rows:
                out.append('static const ::orvex::soap::FieldDesc kFields_%s[] = {' % t)
                out.extend(rows)
                out.append('};')
            fields = 'kFields_%s' % t if rows else 'nullptr'
            out.append('const ::orvex::soap::ClassDesc kDesc_%s = {"%s", nullptr, %s, %d, '
                       '[]() -> ::orvex::soap::TRemotable* { return new %s; }};' % (t, t, fields, len(rows), t))
            out.append('const ::orvex::soap::ClassDesc kDesc_%s = {"%s", &kDesc_%s, nullptr, 0, '
                       '[]() -> ::orvex::soap::TRemotable* { return new %s; }};' % (r['eclass'], r['eclass'], t, r['eclass']))
            out.append('}')
        return '\n'.join(out) + '\n'

    def types_unit(self):
        m = self.m
        out = ['// Generated by transport/tools/generate_contracts.py; do not edit.',
               '#include "transport/%s_contracts.h"' % self.unit.lower(), '']
        for e in m.enums.values():
            out.append('namespace %s {' % cpp_ns(e['path']).lstrip(':'))
            vals = ', '.join('"%s"' % v for v in e['values'])
            out.append('static const char* const kValues_%s[] = {%s};' % (e['cls'], vals))
            out.append('const ::orvex::soap::EnumDesc kEnum_%s = {"%s", kValues_%s, %d};'
                       % (e['cls'], e['cls'], e['cls'], len(e['values'])))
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
        m = self.m
        p = m.port
        out = ['// Generated by transport/tools/generate_contracts.py; do not edit.',
               '#include "transport/%s_contracts.h"' % self.unit.lower(),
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--unit', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--parts', type=int, default=4)
    ap.add_argument('--cpp-root', default='orvex::transport', help='C++ namespace of this binding\'s classes')
    ap.add_argument('--uses', action='append', default=[], help='list of contracts taken from --library files')
    ap.add_argument('--library', action='append', default=[], help='declaration file of other bindings')
    ap.add_argument('inputs', nargs='+')
    a = ap.parse_args()
    global CPP_ROOT
    CPP_ROOT = '::' + a.cpp_root.strip(':')
    m = Model()
    for f in a.inputs:
        m.load(f)
    if a.uses:
        cross_binding.expand(m, a.uses, a.library, a.inputs)
    m.check()
    g = Gen(m, a.unit)
    os.makedirs(os.path.join(a.out, 'transport'), exist_ok=True)
    lower = a.unit.lower()

    def write(name, text):
        path = os.path.join(a.out, 'transport', name)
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
