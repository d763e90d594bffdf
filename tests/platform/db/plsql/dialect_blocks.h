/*
 * Builds the PL/SQL texts as plain strings and runs none of them. The longer blocks go through
 * JoinLines, which puts CR LF after each line, while the short ones are single literals.
 * LibraryBlocks then calls the builders and pairs their results with names, so one loop can go
 * through the whole set. Names such as :FORM inside the texts are a contract with the tests, which
 * have to supply binds under those names. Spacing, letter case and comment tags are part of the
 * test data, so tidying them changes what is being tested.
 */
#pragma once
// The anonymous blocks the library sends, line by line as its code builds
// them. Shared by the parser and the interpreter tests.
#include <string>
#include <utility>
#include <vector>

namespace orvex::db::plsql::testing {

// Appends the separator after the last line too, so {"a", "b"} becomes "a\r\nb\r\n", and an empty
// list gives an empty text.
inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& sep = "\r\n") {
  std::string out;
  for (const auto& l : lines) out += l + sep;
  return out;
}

// Saving the user's form preferences.
inline std::string PreferenceBlock() {
  // SQL%NOTFOUND reports on the UPDATE just before it, so no other SQL statement may come between
  // the two. Both parameters occur twice, in the UPDATE and in the INSERT, and one bind has to
  // serve both places. The user name comes from USER, not from a bind.
  return JoinLines({"BEGIN ", "  UPDATE ORVEX.PREFERENCIA_USUARIO ", "     SET PREFERENCIA = :PREFERENCIA ",
                    "   WHERE USERNAME = USER ", "     AND FORM = :FORM; ", " IF SQL%NOTFOUND THEN ",
                    "   INSERT INTO ORVEX.PREFERENCIA_USUARIO ( ", "     ID_PREFERENCIA_USUARIO, ",
                    "     USERNAME, ", "     FORM, ", "     PREFERENCIA) ", "   VALUES ( ",
                    "     ORVEX.SQ_PREFERENCIA_USUARIO.NEXTVAL, ", "     USER, ", "     :FORM, ",
                    "     :PREFERENCIA ", "   ); ", " END IF; ", "END; "});
}

// Accounting inconsistencies: lines joined without separators.
inline std::string RecordInconsistenciesBlock() {
  // Adjacent C++ literals merge with nothing between them, giving "BEGIN  ORVEX_FIS...;END;". The
  // two leading spaces are all that keeps BEGIN apart from the package name, and the semicolon
  // does the same for END.
  return "BEGIN" "  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" "END;";
}
// Joined the same way, with a DELETE that leaves out the optional FROM, a form Oracle accepts and
// the parser has to accept as well.
inline std::string ClearInconsistenciesBlock() {
  return "BEGIN" "  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
         "  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;" "END;";
}

// After-connect steps.
inline std::string NlsBlock() { return "BEGIN ORVEX.SET_NLS_PARAMETERS; END;"; }
// The parameter is lower case here, unlike the upper-case names in the blocks that update orders.
inline std::string SetCompanyBlock() { return "BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"; }

// Lot marking with the tags of one layout ("" for none).
inline std::string LotMarkingBlock(const std::string& selectTag = "/*PRG# 6111*/ ",
                                   const std::string& updateTag = "") {
  // The tags are pasted in right after "SELECT " and "UPDATE ", so each brings its own trailing
  // space. The SIF is compared as text: TO_CHAR turns 1234 into '1234', which would not equal a
  // stored '01234'. Each selected lot is updated by its id, and an empty selection means no update
  // at all.
  return JoinLines({"BEGIN", "FOR REG IN (SELECT " + selectTag + "LE.ID_LOTE_ENTRADA",
                    "              FROM ORVEX_FIS.EMPRESA E,", "                   ORVEX_VEN.PEDIDO P,",
                    "                   ORVEX_VEN.ITEM_PEDIDO IP,",
                    "                   ORVEX_VEN.ITEM_PEDIDO_LOTE IPL,",
                    "                   ORVEX_PCP.LOTE_ENTRADA LE",
                    "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
                    "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
                    "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
                    "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
                    "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
                    "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                    "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)", " LOOP",
                    "   UPDATE " + updateTag + "ORVEX_PCP.LOTE_ENTRADA",
                    "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,", "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
                    "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;", " END LOOP;", "END;"});
}

// Closing an order.
inline std::string CloseOrderBlock() {
  // A null V_ERRO means the order is valid. Otherwise RAISE_APPLICATION_ERROR leaves the block, so
  // the UPDATE, the two generators and the COMMIT are not reached. The UPDATE comes before the
  // generators so that they see the order closed. The UPDATE text is split over two literals
  // without a comma and is still one line of the block.
  return JoinLines({"DECLARE", "  V_ERRO VARCHAR2(250);", "BEGIN",
                    "  V_ERRO := ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO);",
                    "  IF V_ERRO IS NOT NULL THEN", "    RAISE_APPLICATION_ERROR(-20001, V_ERRO);", "  ELSE",
                    "    UPDATE ORVEX_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0, SITUACAO_PRODUCAO = "
                    ":SITUACAO_PRODUCAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                    "    ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO);",
                    "    ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_FILHO(:SEQUENCIAL_PEDIDO);", "    COMMIT;",
                    "  END IF;", "END;"});
}

// Cutting an ordered quantity: the bookkeeping goes inside replication mode.
inline std::string CutBlock() {
  // The inner handler switches replication mode off and then raises the same error again. Without
  // that RAISE the outer COMMIT would run and keep the first quantity update although the second
  // one failed.
  return JoinLines({"BEGIN", "  UPDATE /*PRG #8960*/ ORVEX_VEN.ITEM_PEDIDO",
                    "     SET QUANTIDADE = :QUANTIDADE", "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;",
                    "  BEGIN", "    ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE;", "    UPDATE ORVEX_VEN.ITEM_PEDIDO",
                    "       SET QUANTIDADE_RESGATADA = 0,", "           DATA_CORTE = SYSDATE,",
                    "           USUARIO_CORTE = USER,", "           QUANTIDADE_CORTE = :QUANTIDADE_CORTE,",
                    "           JUSTIFICATIVA_CORTE = :JUSTIFICATIVA_CORTE,", "           EXPEDIDO = :EXPEDIDO",
                    "     WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;",
                    "    ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE;", "  EXCEPTION", "    WHEN OTHERS THEN",
                    "      ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE;", "      RAISE;", "  END;", "  COMMIT;",
                    "END;"});
}

// Making sure an item has its distribution row (update, insert when none).
inline std::string DistributionRowBlock() {
  // Setting the column to itself changes no data but makes SQL%ROWCOUNT count the rows that exist
  // for the item. A count of 0 leads to the INSERT, so running the block twice leaves one row.
  return JoinLines({"BEGIN", "  UPDATE ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE",
                    "     SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO",
                    "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;", "  IF SQL%ROWCOUNT = 0 THEN",
                    "    INSERT INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
                    "SEQUENCIAL_ITEM_PEDIDO)",
                    "    VALUES (ORVEX_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO);",
                    "  END IF;", "END;"});
}

// Distribution rows for every item of the order that has none, as a MERGE.
inline std::string DistributionMergeBlock() {
  // There is no WHEN MATCHED branch, so items that already have a row are left as they are, and
  // repeating the block adds nothing.
  return JoinLines({"BEGIN", "  MERGE INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE D",
                    "  USING (SELECT IP.SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.ITEM_PEDIDO IP",
                    "          WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) I",
                    "     ON (D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)", "   WHEN NOT MATCHED THEN",
                    "     INSERT (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)",
                    "     VALUES (ORVEX_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO);",
                    "  COMMIT;", "END;"});
}

// An audit log row that never fails the caller.
inline std::string AuditLogBlock() {
  // WHEN OTHERS with NULL swallows the error and the block ends normally, skipping the COMMIT.
  // When the insert succeeds, the COMMIT also makes permanent whatever the session had pending.
  return JoinLines({"BEGIN", "  INSERT INTO ORVEX.LOG_ORVEX (USUARIO, DATA, FORM, ACTION, OBSERVACAO)",
                    "  VALUES (USER, SYSDATE, :FORM, :ACTION, :OBSERVACAO);", "  COMMIT;", "EXCEPTION",
                    "  WHEN OTHERS THEN", "    NULL;", "END;"});
}

// The order cancellation and the move to another company, tag and padding
// as the dialogs send them.
inline std::string CancelOrderBlock() {
  // With no exception section, an error in the package call leaves the block before the COMMIT.
  return JoinLines({" BEGIN /*PRG# 0263*/ ",
                    "   orvex_ven.pkg_pedido.cancelar(:sequencial_pedido, :data, :sequencial_motivo ); ",
                    "   COMMIT;  ", " END;       "});
}
// Both order and company are parameters, and the COMMIT again depends on the call returning
// without an error.
inline std::string MoveOrderBlock() {
  return JoinLines({" BEGIN ",
                    "   ORVEX_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(:SEQUENCIAL_PEDIDO_ORIGEM, :CODIGO_EMPRESA_DESTINO); ",
                    "   COMMIT;  ", " END;       "});
}

// Every block above, by name (the parser's tests, the fuzzer's seeds).
inline std::vector<std::pair<const char*, std::string>> LibraryBlocks() {
  // A block function added above reaches the users of this list only once it has an entry here.
  // Lot marking is listed three times because its tags change the text. The names are string
  // literals, so the pointers stay valid when the vector is copied or returned.
  return {
      {"preferences", PreferenceBlock()},
      {"record inconsistencies", RecordInconsistenciesBlock()},
      {"clear inconsistencies", ClearInconsistenciesBlock()},
      {"nls", NlsBlock()},
      {"set company", SetCompanyBlock()},
      {"lot marking 6111", LotMarkingBlock()},
      {"lot marking 8274", LotMarkingBlock("/*PRG# 8274*/ ", "/*PRG# 8274*/ ")},
      {"lot marking untagged", LotMarkingBlock("", "")},
      {"close order", CloseOrderBlock()},
      {"cut", CutBlock()},
      {"distribution row", DistributionRowBlock()},
      {"distribution merge", DistributionMergeBlock()},
      {"audit log", AuditLogBlock()},
      {"cancel order", CancelOrderBlock()},
      {"move order", MoveOrderBlock()},
  };
}

}  // namespace orvex::db::plsql::testing
