-- For each month of a year, the heat lost in per cent of the heat bought
-- and produced; a month without any heat bought has no figure (Null).
--@An int
SELECT Luna, 100 - SUM(GCAL_FACTURAT_EFECTIV) / NULLIF(SUM(GCAL_PRIMAR), 0) * 100 AS Pierdere
FROM jetamc...diferente
WHERE An = @An
GROUP BY Luna
ORDER BY Luna;
