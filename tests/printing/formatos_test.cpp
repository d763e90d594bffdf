/*
 * Pins the exact texts and decisions of the print helpers with literal expected values. Formatting
 * cases compare whole strings, padding included, because a changed width would move printed
 * columns. The AplicaVerificaDiversos tests pass a Contexto whose fields the routine updates in
 * place, so repeated calls on one Contexto show what it remembers. The statement tests compare
 * line by line, so even a changed blank in the SQL fails them.
 */
#include <gtest/gtest.h>

#include "platform/base/datetime.h"
#include "printing/formatos.h"

namespace orvex {
namespace {

// Weights take 15 characters with three decimals and quantities 10 with two; longer values keep
// all their digits and push past the width. The value 0.0005 shows the rounding: it becomes 0,001
// as a weight but 0,00 as a quantity.
TEST(Formatos, NumbersRightAligned) {
  struct Caso {
    double v;
    const char* peso;
    const char* quantidade;
  };
  const Caso casos[] = {
      {0, "          0,000", "      0,00"},
      {1234.5, "      1.234,500", "  1.234,50"},
      {0.0005, "          0,001", "      0,00"},
      {-12.25, "        -12,250", "    -12,25"},
      {1234567.891, "  1.234.567,891", "1.234.567,89"},  // longer than 10: never cut
      {123456789012.0, "123.456.789.012,000", "123.456.789.012,00"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(FormataPeso(c.v), c.peso) << c.v;
    EXPECT_EQ(FormataQuantidade(c.v), c.quantidade) << c.v;
  }
  // The second argument replaces the default width of 10: five blanks and four characters make 9.
  EXPECT_EQ(FormataQuantidade(2, 9), "     2,00");
}

TEST(Formatos, CopiesAndDates) {
  EXPECT_EQ(FormataVias(3), "03");
  EXPECT_EQ(FormataVias(12), "12");
  EXPECT_EQ(FormataVias(0), "00");
  const TDateTime d = EncodeDate(2024, 3, 5);
  EXPECT_EQ(FormataDia(d), "05");
  EXPECT_EQ(FormataNomeMes(d), "Março");
  EXPECT_EQ(FormataAno(d), "2024");
  // Passing false leaves out the century.
  EXPECT_EQ(FormataAno(d, false), "24");
  // The added 0.75 is 18:00 on the last day of the year; the time of day must not carry the date
  // into January.
  EXPECT_EQ(FormataNomeMes(EncodeDate(2024, 12, 31) + 0.75), "Dezembro");
}

// Each break character becomes one blank, so the length never changes, but only within the first n
// code points, where n is the length of the trimmed text. In "  A\nB\nC" n is 5 and the raw text's
// first five characters end at B, so the second break stays. In "  A\nB\n\nC" n is 6, which takes
// in one more break and leaves the third.
TEST(Formatos, SubstituiQuebraLinha) {
  struct Caso {
    std::string in, out;
  };
  const Caso casos[] = {
      {"A\r\nB", "A  B"},
      {"", ""},
      {"\r\n", "\r\n"},                      // trimmed length 0: nothing looked at
      {"AB\r\n", "AB\r\n"},                  // beyond the trimmed length
      {"  A\nB\nC", "  A B\nC"},             // n = 5, counted from the raw start
      {"  A\nB\n\nC", "  A B \nC"},          // n = 6
      {"Ação\r\nçã", "Ação  çã"},            // code points, not bytes
  };
  for (const Caso& c : casos) EXPECT_EQ(SubstituiQuebraLinha(c.in), c.out) << c.in;
}

// Of the values tried, 0 alone gives a guide; 1, 2 and even -1 give a certificate.
TEST(Formatos, DocumentKind) {
  EXPECT_EQ(TipoDocumentoDoItem(0), TTipoDocumentoSanitario::Guia);
  EXPECT_EQ(TipoDocumentoDoItem(1), TTipoDocumentoSanitario::Certificado);
  EXPECT_EQ(TipoDocumentoDoItem(2), TTipoDocumentoSanitario::Certificado);
  EXPECT_EQ(TipoDocumentoDoItem(-1), TTipoDocumentoSanitario::Certificado);
  EXPECT_EQ(TextoTipoDocumento(TTipoDocumentoSanitario::Guia), "G");
}

// Starting values for one decision. The previous pair (A, X) and the last stored pair (UC, UD)
// differ, so a copy from one to the other is visible, and two orders satisfy the order-count
// condition unless a case lowers it.
struct Contexto {
  bool diversos = false, verificado = false;
  std::string consAnt = "A", consAtu, destAnt = "X", destAtu;
  std::string ultCons = "UC", ultDest = "UD";
  int32_t pedidos = 2;
  TCamposDiversos Campos() {
    // The values must follow the member order of TCamposDiversos: six strings stand in a row, so a
    // swapped pair would still compile. The result refers to this object's fields, which must
    // outlive the call.
    return {diversos, verificado, consAnt, consAtu, destAnt, destAtu, ultCons, ultDest, pedidos};
  }
};

// The flag needs three things together: more than one order, a new consignee and a new
// destination. The second to fourth cases each break one of them and expect false.
TEST(Formatos, VerificaDiversosDecidesOncePerRun) {
  struct Caso {
    int32_t pedidos;
    const char* cons;
    const char* dest;
    bool diversos;
  };
  const Caso casos[] = {
      {2, "B", "Y", true},
      {1, "B", "Y", false},   // one order never varies
      {2, "B", "X", false},   // same destination
      {2, "A", "Y", false},   // same consignee
      {3, "a", "x", true},    // case-sensitive
  };
  for (const Caso& c : casos) {
    // A fresh context per case, because `verificado` stays set and would freeze the first case's
    // decision for the rest.
    Contexto ctx;
    ctx.pedidos = c.pedidos;
    AplicaVerificaDiversos(ctx.Campos(), Variant::Null(), c.cons, c.dest);
    EXPECT_EQ(ctx.diversos, c.diversos) << c.cons << c.dest;
    EXPECT_TRUE(ctx.verificado);
    EXPECT_EQ(ctx.consAtu, c.cons);
    EXPECT_EQ(ctx.destAtu, c.dest);
    EXPECT_EQ(ctx.consAnt, "A");  // not METODO_C: untouched
  }
  Contexto ctx;
  AplicaVerificaDiversos(ctx.Campos(), Variant("METODO_X"), "A", "X");
  EXPECT_FALSE(ctx.diversos);
  // B and Y with two orders would give true on a fresh context, as the first table case shows.
  // Here the earlier call already settled on false, so only the current consignee and destination
  // change.
  AplicaVerificaDiversos(ctx.Campos(), Variant("METODO_X"), "B", "Y");  // decided already
  EXPECT_FALSE(ctx.diversos);
  EXPECT_EQ(ctx.consAtu, "B");
  EXPECT_EQ(ctx.destAtu, "Y");
}

// METODO_C copies the last stored pair over the previous pair before comparing. The call passes
// "UC", which differs from the initial "A" but equals the copied value, so the result is false
// even though destination Y is new.
TEST(Formatos, VerificaDiversosUnderMetodoC) {
  Contexto ctx;
  AplicaVerificaDiversos(ctx.Campos(), Variant("METODO_C"), "UC", "Y");
  EXPECT_EQ(ctx.consAnt, "UC");
  EXPECT_EQ(ctx.destAnt, "UD");
  EXPECT_FALSE(ctx.diversos);  // consignee equals the last one stored
  ctx.ultCons = "Z1";
  ctx.ultDest = "Z2";
  AplicaVerificaDiversos(ctx.Campos(), Variant("METODO_C"), "B", "Y");
  EXPECT_EQ(ctx.consAnt, "Z1");  // copied at every call, also once decided
  EXPECT_EQ(ctx.destAnt, "Z2");
}

// Edible needs a non-empty list in which all flags equal 1, whatever numeric type holds them. One
// 0, 2 or NULL is enough to refuse, in either position, and an empty list has a result of its own.
TEST(Formatos, DecideComestivel) {
  EXPECT_EQ(DecideComestivel({}), TResultadoComestivel::SemProdutos);
  EXPECT_EQ(DecideComestivel({Variant(1.0)}), TResultadoComestivel::Comestivel);
  EXPECT_EQ(DecideComestivel({Variant(1), Variant(int64_t{1})}), TResultadoComestivel::Comestivel);
  EXPECT_EQ(DecideComestivel({Variant(2)}), TResultadoComestivel::NaoComestivel);
  EXPECT_EQ(DecideComestivel({Variant::Null()}), TResultadoComestivel::NaoComestivel);
  EXPECT_EQ(DecideComestivel({Variant(1), Variant(0)}), TResultadoComestivel::NaoComestivel);
  EXPECT_EQ(DecideComestivel({Variant(0), Variant(1)}), TResultadoComestivel::NaoComestivel);
}

TEST(Formatos, StatementTexts) {
  EXPECT_EQ(SqlVerificaProdutoComestivel(""),
            (std::vector<std::string>{
                "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
                "  FROM ORVEX_MAT.NOTA_SAIDA NOTA ",
                "     , ORVEX_VEN.ITEM_SAIDA_PRODUTO ITEM ",
                "     , ORVEX_VEN.PRODUTO PROD",
                " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
                "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO ",
                "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO"}));
  // A tag goes right after SELECT followed by one blank; the empty tag above adds neither, so no
  // double blank appears.
  EXPECT_EQ(SqlVerificaProdutoComestivel("/*PRG# 8273*/")[0],
            "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ");
  // The two tags are independent: here only the inner SELECT carries one, and the UPDATE line
  // stays as it is without a tag.
  const std::vector<std::string> marca = SqlMarcaLotesDocumento({"/*PRG# 6111*/", ""});
  EXPECT_EQ(marca, (std::vector<std::string>{
                       "BEGIN",
                       "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA",
                       "              FROM ORVEX_FIS.EMPRESA E,",
                       "                   ORVEX_VEN.PEDIDO P,",
                       "                   ORVEX_VEN.ITEM_PEDIDO IP,",
                       "                   ORVEX_VEN.ITEM_PEDIDO_LOTE IPL,",
                       "                   ORVEX_PCP.LOTE_ENTRADA LE",
                       "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
                       "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
                       "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
                       "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
                       "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
                       "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                       "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)",
                       " LOOP",
                       "   UPDATE ORVEX_PCP.LOTE_ENTRADA",
                       "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
                       "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
                       "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
                       " END LOOP;",
                       "END;"}));
  const std::vector<std::string> tagged = SqlMarcaLotesDocumento({"/*PRG# 8274*/", "/*PRG# 8274*/"});
  EXPECT_EQ(tagged[1], "FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA");
  // Index 15 is the UPDATE line, counting BEGIN as 0, so this checks the second tag where the full
  // comparison above had none.
  EXPECT_EQ(tagged[15], "   UPDATE /*PRG# 8274*/ ORVEX_PCP.LOTE_ENTRADA");
  EXPECT_EQ(SqlMarcaLotesDocumento({"", ""})[1], "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA");
}

}  // namespace
}  // namespace orvex
