-- The meters of one PT/CT for a month and a circuit ('ACM' or 'INC'), by
-- level and code. The monthly consumption window relies on the positions
-- (from 0): COD 7, DEN_PT 10, CONS_PT2 21, ORE_APA 22, ORE_INC 23, NR_PERS 24,
-- MP 25, CONSUM_ABO 26, COEF_GCH 27, COEF_GCMP 28 and the heating figure
-- GCAL_MP 35, the last column.
--@CodPT int
--@Anul int
--@Luna int
--@Tip varchar(3) = 'ACM'
SELECT PT, An, Luna, NIVEL, TIP, DEN_C, COEF_TRS1, COD, INDEX_V1, INDEX_N1,
       DEN_PT, INDEX_V2, INDEX_N2, INDEX_V3, INDEX_N3, COEF_TRS2, COEF_TRS3,
       M11, M12, M21, M22,
       CONS_PT2, ORE_APA, ORE_INC, NR_PERS, MP, CONSUM_ABO, COEF_GCH, COEF_GCMP,
       M31, M32,
       round(CONS_PT2 - CONSUM_ABO, 3) AS DIFERENTA,
       CASE WHEN CONS_PT2 > 0 THEN round((CONS_PT2 - CONSUM_ABO) * 100.0 / CONS_PT2, 2) END AS PIERDERI,
       CASE WHEN NR_PERS > 0 THEN round(CONSUM_ABO * 1.0 / NR_PERS, 6) END AS GCAL_PERS,
       round(ORE_APA / 24.0, 1) AS ZILE_APA,
       CASE WHEN MP > 0 THEN round(CONSUM_ABO / MP, 6) END AS GCAL_MP
FROM Contori
WHERE PT = @CodPT AND An = @Anul AND Luna = @Luna AND TIP = @Tip
ORDER BY NIVEL, COD;
